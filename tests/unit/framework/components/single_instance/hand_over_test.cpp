// The hand-over between two engines over a private dbus-daemon: the first claims the name and
// serves "ExecuteCallback", later ones (in this process or in a child) hand over and are told to
// exit.
#include "app/glib_ptr.hpp"
#include "components/single_instance/hand_over.hpp"
#include "components/single_instance/single_instance.hpp"
#include "session_bus.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace velum::single_instance;
using test_support::EnvironmentGuard;
using test_support::TempFolder;
using velum::single_instance::testing::SessionBus;

// The bus name and object path that name_has_owner, send and AsyncCaller address directly, spelled
// out for APP.
constexpr const char* APP = "app.mirvex.desktop";
constexpr const char* BUS_NAME = "app.mirvex.desktop.SingleInstance";
constexpr const char* OBJECT_PATH = "/app/mirvex/desktop/SingleInstance";
// Newline-separated argv handed to the child process through its environment and split again in
// SingleInstanceChild.HandsOver.
constexpr const char* CHILD_ARGS = "VELUM_TEST_HAND_OVER_ARGS";
// Only its presence matters: when set, the child deletes its working directory before starting.
constexpr const char* CHILD_DELETES_CWD = "VELUM_TEST_HAND_OVER_DELETE_CWD";

using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, velum::FreeWith<g_dbus_node_info_unref>>;

// One callback as seen by the first instance; the thread id lets tests check that the callback ran
// off the test thread.
struct HandOver {
    std::vector<std::string> argv;
    std::string cwd;
    std::thread::id thread;
};

// What the first instance saw, in order.
class Recorder {
public:
    // Records argv[1] only, or an empty text when just the program path came, so events stay short
    // and comparable.
    void rule(std::span<const std::string> argv) {
        const std::lock_guard lock(mutex_);
        events_.push_back("rule " + (argv.size() > 1 ? argv[1] : std::string()));
    }
    // Appends to both lists under one lock, so events() and hand_overs() agree on each callback.
    void callback(std::vector<std::string> argv, std::string cwd) {
        const std::lock_guard lock(mutex_);
        events_.push_back("callback " + (argv.size() > 1 ? argv[1] : std::string()));
        hand_overs_.push_back({std::move(argv), std::move(cwd), std::this_thread::get_id()});
        changed_.notify_all();
    }
    // Returns a copy, because the serving thread may append while the test reads.
    std::vector<HandOver> hand_overs() const {
        const std::lock_guard lock(mutex_);
        return hand_overs_;
    }
    std::vector<std::string> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    // By default argv holds just the program path, which is all a first instance needs.
    static Options options(std::vector<std::string> argv = {"/usr/bin/mirvex"}) {
        return {APP, std::move(argv)};
    }
    // Registers both hooks; the events list then shows whether each rule ran before its callback.
    void attend(Instance& instance) {
        instance.attend([this](std::span<const std::string> a) { rule(a); },
                        [this](std::vector<std::string> a, std::string c) {
                            callback(std::move(a), std::move(c));
                        });
    }

private:
    // Mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<HandOver> hand_overs_;
};

struct CommandResult {
    bool exited_zero;
    std::string output;
};

// Runs a program to completion and returns whether it exited with status 0, plus its stdout
// followed by stderr.
CommandResult run(const std::vector<std::string>& args, char** envp = nullptr) {
    // The pointers point into args, which outlives the call; the trailing nullptr ends the list
    // for g_spawn_sync.
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    g_autofree char* out = nullptr;
    g_autofree char* err = nullptr;
    int status = 0;
    // A null envp inherits this process's environment; G_SPAWN_SEARCH_PATH finds dbus-send by
    // name.
    if (!g_spawn_sync(nullptr, argv.data(), envp, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                      &status, nullptr)) {
        // A spawn failure counts as a failed run with a fixed text, so callers need no separate
        // case.
        return {false, "not started"};
    }
    return {g_spawn_check_wait_status(status, nullptr) != FALSE,
            std::string(out) + std::string(err)};
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        env_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    }

    // Asks the bus itself through dbus-send and reads the printed reply, independent of the code
    // under test.
    bool name_has_owner() const {
        const auto result =
            run({"dbus-send", "--bus=" + bus_.address(), "--print-reply",
                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", std::string("string:") + BUS_NAME});
        return result.output.find("boolean true") != std::string::npos;
    }

    // Calls a method of the instance object with dbus-send, which sends the arguments as given.
    CommandResult send(const std::string& method, const std::vector<std::string>& args) const {
        // --print-reply makes dbus-send wait for the answer, so an error reply gives a non-zero
        // exit and its name in the output.
        std::vector<std::string> command{"dbus-send",     "--bus=" + bus_.address(),
                                         "--print-reply", std::string("--dest=") + BUS_NAME,
                                         OBJECT_PATH,     method};
        command.insert(command.end(), args.begin(), args.end());
        return run(command);
    }

    SessionBus bus_;
    EnvironmentGuard env_;
    Recorder recorder_;
};

TEST_F(SingleInstance, FirstInstanceOwnsTheNameUntilShutdown) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first) << first.error().description;
    EXPECT_EQ(first->outcome(), Outcome::first_instance);
    EXPECT_TRUE(name_has_owner());
    first->shutdown();
    // A second shutdown is allowed and changes nothing.
    first->shutdown();
    EXPECT_FALSE(name_has_owner());

    // After release the name is free again, so a new start becomes first.
    auto next = Instance::start(recorder_.options());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->outcome(), Outcome::first_instance);
}

TEST_F(SingleInstance, SecondEngineHandsOverArgumentsAndDirectory) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    recorder_.attend(*first);
    // Includes a valid two-byte UTF-8 sequence and one invalid byte; the expected argv keeps the
    // first and shows the invalid byte replaced with the replacement-character sequence.
    const std::vector<std::string> argv{"/usr/bin/mirvex", "mirvex://auth/callback?code=1",
                                        "caf\xc3\xa9", "bad\xff"};
    auto second = Instance::start(recorder_.options(argv));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outcome(), Outcome::handed_over);

    const auto hand_overs = recorder_.hand_overs();
    ASSERT_EQ(hand_overs.size(), 1u);
    const std::vector<std::string> sent{"/usr/bin/mirvex", "mirvex://auth/callback?code=1",
                                        "caf\xc3\xa9", "bad\xef\xbf\xbd"};
    EXPECT_EQ(hand_overs[0].argv, sent);
    // The directory sent is the starting process's current path.
    EXPECT_EQ(hand_overs[0].cwd, std::filesystem::current_path().string());
    EXPECT_NE(hand_overs[0].thread, std::this_thread::get_id());
    const std::vector<std::string> order{"rule mirvex://auth/callback?code=1",
                                         "callback mirvex://auth/callback?code=1"};
    // For one hand-over the rule runs first, then the callback.
    EXPECT_EQ(recorder_.events(), order);
}

// Runs only as the child that SecondProcessExitsAfterHandingOver starts.
TEST(SingleInstanceChild, HandsOver) {
    const char* args = std::getenv(CHILD_ARGS);
    // Skipped in a normal run: only ChildProcessHandsOver sets CHILD_ARGS.
    if (!args) {
        GTEST_SKIP() << "the child of SingleInstance.ChildProcessHandsOver";
    }
    std::optional<TempFolder> doomed;
    if (std::getenv(CHILD_DELETES_CWD)) {
        doomed.emplace();
        // Entering the folder and then removing it leaves the process with a working directory
        // that no longer exists.
        std::filesystem::current_path(doomed->path());
        std::filesystem::remove(doomed->path());
    }
    std::vector<std::string> argv;
    std::istringstream lines(args);
    for (std::string line; std::getline(lines, line);) {
        argv.push_back(line);
    }
    const auto instance = Instance::start({APP, argv});
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->outcome(), Outcome::handed_over);
}

TEST_F(SingleInstance, ChildProcessHandsOver) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    recorder_.attend(*first);
    // Two child runs, one with a live directory and one with a deleted one, giving the two
    // hand-overs checked below.
    for (const bool delete_cwd : {false, true}) {
        // g_environ_setenv works on a copy of the environment, freed with g_strfreev after the
        // run.
        char** envp = g_environ_setenv(g_get_environ(), CHILD_ARGS,
                                       "/usr/bin/mirvex\nmirvex://billing/success", TRUE);
        if (delete_cwd) {
            envp = g_environ_setenv(envp, CHILD_DELETES_CWD, "1", TRUE);
        }
        // Re-runs this test binary restricted to the child test, so the second engine is a
        // separate process.
        const auto child = run({std::filesystem::read_symlink("/proc/self/exe").string(),
                                "--gtest_filter=SingleInstanceChild.HandsOver"},
                               envp);
        g_strfreev(envp);
        EXPECT_TRUE(child.exited_zero) << child.output;
    }
    const auto hand_overs = recorder_.hand_overs();
    ASSERT_EQ(hand_overs.size(), 2u);
    const std::vector<std::string> argv{"/usr/bin/mirvex", "mirvex://billing/success"};
    EXPECT_EQ(hand_overs[0].argv, argv);
    EXPECT_EQ(hand_overs[0].cwd, std::filesystem::current_path().string());
    EXPECT_EQ(hand_overs[1].argv, argv);
    // A deleted working directory reaches the first instance as an empty cwd, as current_directory
    // reports at the end.
    EXPECT_EQ(hand_overs[1].cwd, "");
}

TEST_F(SingleInstance, MalformedCallsGetAnErrorReplyAndNothingElse) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    recorder_.attend(*first);
    // dbus-send needs interface and member joined into one name.
    const std::string method = "org.SingleInstance.DBus.ExecuteCallback";
    // In order: argv of the wrong type, cwd missing, argv a string, one argument too many, and no
    // arguments at all.
    const std::vector<std::vector<std::string>> malformed{
        {"int32:42", "string:/"},
        {"array:string:a,b"},
        {"string:a", "string:/"},
        {"array:string:a,b", "string:/", "string:extra"},
        {},
    };
    for (const auto& args : malformed) {
        const auto reply = send(method, args);
        EXPECT_FALSE(reply.exited_zero);
        EXPECT_NE(reply.output.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos)
            << reply.output;
    }
    // None of the malformed calls reached the callback.
    EXPECT_TRUE(recorder_.hand_overs().empty());

    // A well-formed call afterwards is served, so the rejected calls did not stop serving.
    const auto good = send(method, {"array:string:/usr/bin/mirvex,mirvex://x", "string:/tmp"});
    EXPECT_TRUE(good.exited_zero) << good.output;
    ASSERT_EQ(recorder_.hand_overs().size(), 1u);
    EXPECT_EQ(recorder_.hand_overs()[0].cwd, "/tmp");
}

TEST_F(SingleInstance, AnswersIntrospectionPeerAndProperties) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);

    const auto introspection = send("org.freedesktop.DBus.Introspectable.Introspect", {});
    ASSERT_TRUE(introspection.exited_zero) << introspection.output;
    // dbus-send prints the introspection XML inside a string reply, so the document is cut out
    // from the DOCTYPE to the last closing node tag.
    const auto begin = introspection.output.find("<!DOCTYPE");
    const auto end = introspection.output.rfind("</node>");
    ASSERT_NE(begin, std::string::npos);
    // 7 is the length of "</node>", so the substring ends right after that tag.
    const auto xml = introspection.output.substr(begin, end + 7 - begin);
    const NodeInfoPtr node(g_dbus_node_info_new_for_xml(xml.c_str(), nullptr));
    ASSERT_TRUE(node) << xml;
    auto* interface = g_dbus_node_info_lookup_interface(node.get(), "org.SingleInstance.DBus");
    ASSERT_NE(interface, nullptr) << xml;
    const auto* method = g_dbus_interface_info_lookup_method(interface, "ExecuteCallback");
    ASSERT_NE(method, nullptr) << xml;
    // in_args is null-terminated: exactly two entries, then null.
    ASSERT_NE(method->in_args, nullptr);
    ASSERT_NE(method->in_args[0], nullptr);
    ASSERT_NE(method->in_args[1], nullptr);
    EXPECT_EQ(method->in_args[2], nullptr);
    EXPECT_STREQ(method->in_args[0]->name, "argv");
    EXPECT_STREQ(method->in_args[0]->signature, "as");
    EXPECT_STREQ(method->in_args[1]->name, "cwd");
    EXPECT_STREQ(method->in_args[1]->signature, "s");
    // The method returns nothing: either no out list or an empty one.
    EXPECT_TRUE(method->out_args == nullptr || method->out_args[0] == nullptr);
    for (const char* standard : {"org.freedesktop.DBus.Peer", "org.freedesktop.DBus.Introspectable",
                                 "org.freedesktop.DBus.Properties"}) {
        EXPECT_NE(g_dbus_node_info_lookup_interface(node.get(), standard), nullptr) << standard;
    }

    EXPECT_TRUE(send("org.freedesktop.DBus.Peer.Ping", {}).exited_zero);
    const auto properties =
        send("org.freedesktop.DBus.Properties.GetAll", {"string:org.SingleInstance.DBus"});
    EXPECT_TRUE(properties.exited_zero) << properties.output;
    // "array [" shows GetAll returned a dictionary, possibly empty, instead of an error.
    EXPECT_NE(properties.output.find("array ["), std::string::npos) << properties.output;
}

TEST_F(SingleInstance, ACallbackThatThrowsGetsAnErrorReplyAndServingGoesOn) {
    bool thrown = false;
    auto first = Instance::start({APP, {"/usr/bin/mirvex"}});
    ASSERT_TRUE(first);
    // The rule may be nullptr, in which case only the callback runs.
    first->attend(nullptr, [&](std::vector<std::string> argv, std::string cwd) {
        // Only the first call throws; the flag lets the second one through to the recorder.
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("boom");
        }
        recorder_.callback(std::move(argv), std::move(cwd));
    });
    const std::string method = "org.SingleInstance.DBus.ExecuteCallback";
    const auto failed = send(method, {"array:string:p,one", "string:/"});
    EXPECT_FALSE(failed.exited_zero);
    // The thrown exception becomes a Failed error reply, not a crash.
    EXPECT_NE(failed.output.find("org.freedesktop.DBus.Error.Failed"), std::string::npos);
    EXPECT_TRUE(send(method, {"array:string:p,two", "string:/"}).exited_zero);
    ASSERT_EQ(recorder_.hand_overs().size(), 1u);
    // Only the second call is recorded, with "two" as argv[1].
    EXPECT_EQ(recorder_.hand_overs()[0].argv[1], "two");
}

// As when the second-launch callback ends the program: shutdown runs on the serving thread.
TEST_F(SingleInstance, ShutdownFromTheServingThreadReleasesTheName) {
    // An optional, so the callback can refer to it before the started instance is moved in below;
    // the callback only runs once the second start hands over, after emplace.
    std::optional<Instance> first;
    std::atomic<bool> called = false;
    auto started = Instance::start({APP, {"/usr/bin/mirvex"}});
    ASSERT_TRUE(started);
    started->attend(nullptr, [&](auto, auto) {
        // Before the shutdown: it may end the call, and with it the second start, at once.
        called = true;
        // Shuts down the instance from its own callback, that is from the serving thread.
        first->shutdown();
    });
    first.emplace(std::move(*started));
    const auto second = Instance::start(recorder_.options({"/usr/bin/mirvex", "mirvex://x"}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outcome(), Outcome::handed_over);
    EXPECT_TRUE(called);
    // Destroying the instance after a shutdown that came from the serving thread must still leave
    // the name free.
    first.reset();
    EXPECT_FALSE(name_has_owner());
}

TEST_F(SingleInstance, NoHandOverIsLostAndEachCallersOrderHolds) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    recorder_.attend(*first);
    const auto link = [](int caller, int index) {
        return "mirvex://auth/callback?caller=" + std::to_string(caller) +
               "&index=" + std::to_string(index);
    };
    // First 100 hand-overs one after another, then 20 threads of 5 each concurrently.
    for (int index = 0; index < 100; ++index) {
        auto second = Instance::start(recorder_.options({"/usr/bin/mirvex", link(0, index)}));
        ASSERT_TRUE(second);
        EXPECT_EQ(second->outcome(), Outcome::handed_over);
    }
    constexpr int callers = 20;
    constexpr int per_caller = 5;
    std::vector<std::thread> threads;
    for (int caller = 1; caller <= callers; ++caller) {
        threads.emplace_back([&, caller] {
            for (int index = 0; index < per_caller; ++index) {
                const auto second =
                    Instance::start(recorder_.options({"/usr/bin/mirvex", link(caller, index)}));
                EXPECT_TRUE(second && second->outcome() == Outcome::handed_over);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::map<int, std::vector<std::string>> delivered;
    for (const auto& hand_over : recorder_.hand_overs()) {
        const auto& url = hand_over.argv.at(1);
        // 7 is the length of "caller=", so stoi reads the caller number that follows it.
        const auto caller = std::stoi(url.substr(url.find("caller=") + 7));
        delivered[caller].push_back(url);
    }
    std::vector<std::string> expected_first;
    for (int index = 0; index < 100; ++index) {
        expected_first.push_back(link(0, index));
    }
    // Each caller's list must hold all its links in sending order; a lost or reordered hand-over
    // shows up as a difference here.
    EXPECT_EQ(delivered[0], expected_first);
    for (int caller = 1; caller <= callers; ++caller) {
        std::vector<std::string> expected;
        for (int index = 0; index < per_caller; ++index) {
            expected.push_back(link(caller, index));
        }
        EXPECT_EQ(delivered[caller], expected) << "caller " << caller;
    }
}

// The calls of one caller, made asynchronously on a main context of the test's own.
class AsyncCaller {
public:
    // The new context becomes this thread's default before the connection is made, so async
    // replies are dispatched only when answers() iterates it.
    explicit AsyncCaller(const std::string& address)
        : context_(velum::take_ref(g_main_context_new())) {
        g_main_context_push_thread_default(context_.get());
        const auto flags =
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = velum::take_ref(g_dbus_connection_new_for_address_sync(
            address.c_str(), flags, nullptr, nullptr, nullptr));
    }
    AsyncCaller(const AsyncCaller&) = delete;
    AsyncCaller& operator=(const AsyncCaller&) = delete;
    // Pops the context pushed in the constructor, which requires destruction on the thread that
    // built the object.
    ~AsyncCaller() {
        if (connection_) {
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
        }
        g_main_context_pop_thread_default(context_.get());
    }

    bool connected() const { return connection_ != nullptr; }

    void hand_over(const std::string& link) {
        const char* argv[] = {"/usr/bin/mirvex", link.c_str(), nullptr};
        // Fire-and-forget call; answered() counts its outcome into answers_ when this context is
        // run.
        g_dbus_connection_call(connection_.get(), BUS_NAME, OBJECT_PATH, "org.SingleInstance.DBus",
                               "ExecuteCallback", g_variant_new("(^ass)", argv, "/"), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &AsyncCaller::answered,
                               &answers_);
    }

    // Waits until the instance's connection has read every call made before, which its own
    // worker answers without the serving thread.
    void ping() {
        // Ping goes over the same connection, so its reply comes after every earlier call has
        // reached the instance's connection.
        const auto reply = velum::take_ref(g_dbus_connection_call_sync(
            connection_.get(), BUS_NAME, OBJECT_PATH, "org.freedesktop.DBus.Peer", "Ping", nullptr,
            nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
        EXPECT_TRUE(reply);
    }

    struct Answers {
        int replies = 0;
        int errors = 0;
    };

    // The answers so far, after running this context for up to `seconds` or until `wanted` of
    // them came.
    Answers answers(int wanted, double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Stops at wanted answers or the deadline; iteration does not block, and the 1 ms sleep
        // keeps an idle loop from spinning.
        while (answers_.replies + answers_.errors < wanted &&
               std::chrono::steady_clock::now() < deadline) {
            if (!g_main_context_iteration(context_.get(), FALSE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return answers_;
    }

private:
    static void answered(GObject* connection, GAsyncResult* result, void* answers) noexcept {
        GError* raw_error = nullptr;
        // Both the reply and any error are owned here and freed at scope end; only which one
        // arrived is kept.
        const auto reply = velum::take_ref(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &raw_error));
        const auto error = velum::take_ref(raw_error);
        auto& counts = *static_cast<Answers*>(answers);
        ++(reply ? counts.replies : counts.errors);
    }

    velum::GMainContextPtr context_;
    velum::GObjectPtr<GDBusConnection> connection_;
    Answers answers_;
};

TEST_F(SingleInstance, HandOversBeforeAttendingWaitAndThenRunInTheOrderTheyCame) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    AsyncCaller caller(bus_.address());
    ASSERT_TRUE(caller.connected());
    for (const char* link : {"mirvex://a", "mirvex://b", "mirvex://c"}) {
        caller.hand_over(link);
    }
    // Makes sure all three calls reached the instance, so no answer afterwards means they are
    // held, not still in transit.
    caller.ping();
    // Held: no answer and no callback, however long the application takes to attend.
    const auto early = caller.answers(3, 0.5);
    EXPECT_EQ(early.replies + early.errors, 0);
    EXPECT_TRUE(recorder_.events().empty());

    recorder_.attend(*first);
    // Attending releases the held calls, each answered with a reply.
    EXPECT_EQ(caller.answers(3, 30).replies, 3);
    // A call made after attending is still served after the three held ones.
    caller.hand_over("mirvex://d");
    EXPECT_EQ(caller.answers(4, 30).replies, 4);
    const std::vector<std::string> order{
        "rule mirvex://a", "callback mirvex://a", "rule mirvex://b", "callback mirvex://b",
        "rule mirvex://c", "callback mirvex://c", "rule mirvex://d", "callback mirvex://d"};
    EXPECT_EQ(recorder_.events(), order);
    for (const auto& hand_over : recorder_.hand_overs()) {
        EXPECT_NE(hand_over.thread, std::this_thread::get_id());
    }
}

// A first instance that ends before it attends does not leave its callers waiting.
TEST_F(SingleInstance, ShutdownBeforeAttendingEndsTheHeldCallsWithAnError) {
    auto first = Instance::start(recorder_.options());
    ASSERT_TRUE(first);
    AsyncCaller caller(bus_.address());
    ASSERT_TRUE(caller.connected());
    caller.hand_over("mirvex://a");
    caller.ping();
    // Shutting down before attend must answer the held call instead of leaving it pending.
    first->shutdown();
    EXPECT_FALSE(name_has_owner());
    const auto answers = caller.answers(1, 30);
    EXPECT_EQ(answers.replies, 0);
    // The held call ends with an error and no callback runs.
    EXPECT_EQ(answers.errors, 1);
    EXPECT_TRUE(recorder_.events().empty());
}

TEST(SingleInstanceWithoutBus, RunsUnprotected) {
    TempFolder folder;
    EnvironmentGuard env;
    // Points at a socket that does not exist, so no bus can be reached.
    env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder.path() / "missing").string());
    // Two starts in a row both come back unprotected, since with no bus neither can claim the
    // name.
    for (int start = 0; start < 2; ++start) {
        const auto instance = Instance::start({APP, {"/usr/bin/mirvex"}});
        ASSERT_TRUE(instance) << instance.error().description;
        EXPECT_EQ(instance->outcome(), Outcome::unprotected);
    }
}

TEST(SingleInstanceStart, FailsForAnInvalidIdentifierOrAddress) {
    // An empty element between the dots makes the derived bus name invalid.
    const auto invalid_name = Instance::start({"app..mirvex", {"/usr/bin/mirvex"}});
    ASSERT_FALSE(invalid_name);
    EXPECT_EQ(invalid_name.error().error, StartError::invalid_bus_name);

    EnvironmentGuard env;
    // Text that is not a bus address at all is a different failure from an unreachable one.
    env.set("DBUS_SESSION_BUS_ADDRESS", "no address at all");
    const auto malformed = Instance::start({APP, {"/usr/bin/mirvex"}});
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.error().error, StartError::malformed_bus_address);
}

TEST(CurrentDirectory, IsEmptyOnceDeleted) {
    const auto original = std::filesystem::current_path();
    {
        TempFolder folder;
        std::filesystem::current_path(folder.path());
        EXPECT_EQ(current_directory(), folder.path().string());
        std::filesystem::remove(folder.path());
        // Once the working directory is removed, current_directory returns an empty string instead
        // of a stale path.
        EXPECT_EQ(current_directory(), "");
    }
    // Restores the original directory so later tests run where they started.
    std::filesystem::current_path(original);
}

} // namespace
