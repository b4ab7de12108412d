"""Start-up failures: exit status 101 (an abort for a failed allocation), the texts on standard
error, nothing left running.

The fault-injection build reads MIRVEX_TEST_FAULT and fails at the named step of start-up.
"""

import signal

import harness

CONTEXT_FAILED_LINE = "the velum generated context failed during its creation\n"
# The fault build asks for 2^62 bytes while the context is built.
ALLOCATION_FAILED_LINE = "memory allocation of 4611686018427387904 bytes failed\n"


class StartupFailures(harness.EndToEndTest):
    def run_with_fault(self, fault: str) -> harness.Running:
        app = self.start(env={"MIRVEX_TEST_FAULT": fault}, option="--faults-program")
        self.assertEqual(app.wait(timeout=60), 101, app.stderr[-2000:])
        self.assertNoStrays()
        return app

    def test_failed_context_build_ends_with_the_fixed_line(self):
        app = self.run_with_fault("context")
        self.assertTrue(app.stderr.endswith(CONTEXT_FAILED_LINE), app.stderr[-2000:])

    def test_failed_allocation_in_the_context_build_aborts_at_once(self):
        app = self.start(env={"MIRVEX_TEST_FAULT": "allocation"}, option="--faults-program")
        self.assertEqual(app.wait(timeout=60), -signal.SIGABRT, app.stderr[-2000:])
        # Nothing else on standard error: no report of an exception, no fixed line after it.
        self.assertEqual(app.stderr, ALLOCATION_FAILED_LINE)
        self.assertNoStrays()

    def test_unparsable_default_url_names_the_valid_app_url(self):
        app = self.run_with_fault("default-url")
        self.assertIn("valid app URL", app.stderr)

    def test_failed_setup_hook_ends_the_program(self):
        self.run_with_fault("setup")


if __name__ == "__main__":
    harness.main()
