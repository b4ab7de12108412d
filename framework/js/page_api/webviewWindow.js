// velum's page API, webviewWindow module: a window together with the one web view it holds,
// answering the queries of both. The window and webview modules are read when one is made, as
// this module is added before the window module.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }

  const webviewWindow = (label) => {
    const view = new api.webview.Webview(label);
    const both = new api.window.Window(label);
    both.windowLabel = label;
    both.position = () => view.position();
    both.size = () => view.size();
    both.toggleDevtools = () => view.toggleDevtools();
    return both;
  };

  api.webviewWindow = {
    getCurrentWebviewWindow: () => webviewWindow(null),
    getAllWebviewWindows: () =>
      api.window.getAllWindows().then((windows) => windows.map((w) => webviewWindow(w.label))),
  };
})();
