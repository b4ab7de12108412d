// velum's page API, webview module: the web views, their place in their window, and the
// developer tools. Sizes and positions arrive in physical pixels.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core || !api.dpi) {
    return;
  }
  const { PhysicalPosition, PhysicalSize } = api.dpi;
  const call = (command, args) => api.core.invoke("plugin:webview|" + command, args);

  // A web view by its label; without one, the web view of this page.
  class Webview {
    constructor(label = null, windowLabel = label) {
      this.label = label;
      this.windowLabel = windowLabel;
    }

    #ask(command) {
      return call(command, this.label === null ? {} : { label: this.label });
    }

    position() {
      return this.#ask("webview_position").then((p) => new PhysicalPosition(p.x, p.y));
    }
    size() {
      return this.#ask("webview_size").then((s) => new PhysicalSize(s.width, s.height));
    }
    // Opens the inspector, or closes it when it is open.
    toggleDevtools() {
      return this.#ask("internal_toggle_devtools");
    }
  }

  const getCurrentWebview = () => new Webview();
  const getAllWebviews = () =>
    call("get_all_webviews").then((views) => views.map((v) => new Webview(v.label, v.windowLabel)));

  api.webview = { Webview, getCurrentWebview, getAllWebviews };
})();
