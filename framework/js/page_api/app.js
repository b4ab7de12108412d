// velum's page API, app module: the application's identity, and handlers for app-level events.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const core = api.core;
  const call = (command, args) => core.invoke("plugin:app|" + command, args);

  // Resolves with a function that removes the handler again.
  const registerListener = (event, handler) => {
    const callback = core.transformCallback(handler);
    const forget = () => core.forgetCallback(callback);
    return call("register_listener", { event, handler: callback }).then(
      () => () => call("remove_listener", { event, handler: callback }).finally(forget),
      (error) => {
        forget();
        throw error;
      });
  };

  api.app = {
    getVersion: () => call("version"),
    getName: () => call("name"),
    getVelumVersion: () => call("velum_version"),
    getIdentifier: () => call("identifier"),
    getBundleType: () => call("bundle_type"),
    supportsMultipleWindows: () => call("supports_multiple_windows"),
    registerListener,
  };
})();
