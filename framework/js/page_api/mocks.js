// velum's page API, mocks module: lets a page's own tests answer page requests in place of the
// application. clearMocks puts the real bridge back.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const realInvoke = api.core.invoke;

  const mockIPC = (handler) => {
    api.core.invoke = (cmd, args = {}) => {
      try {
        return Promise.resolve(handler(cmd, args));
      } catch (error) {
        return Promise.reject(error);
      }
    };
  };

  const clearMocks = () => {
    api.core.invoke = realInvoke;
  };

  api.mocks = { mockIPC, clearMocks };
})();
