// The deep-link component's page API: window.__VELUM__.deepLink. It runs after velum's page API
// and adds nothing to a page that lacks window.__VELUM__.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core || Object.prototype.hasOwnProperty.call(api, "deepLink")) {
    return;
  }
  const invoke = (command, args) => api.core.invoke("plugin:deep-link|" + command, args);

  const onOpenUrl = (handler) =>
    api.event.listen("deep-link://new-url", (event) => handler(event.payload));

  Object.defineProperty(api, "deepLink", {
    value: Object.freeze({
      getCurrent: () => invoke("get_current"),
      isRegistered: (protocol) => invoke("is_registered", { protocol }),
      onOpenUrl,
      register: (protocol) => invoke("register", { protocol }),
      unregister: (protocol) => invoke("unregister", { protocol }),
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
