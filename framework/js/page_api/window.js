// velum's page API, window module: queries about the page's own window and the others, and the
// display's monitors. Sizes and positions arrive in physical pixels.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core || !api.dpi) {
    return;
  }
  const { PhysicalPosition, PhysicalSize } = api.dpi;
  const call = (command, args) => api.core.invoke("plugin:window|" + command, args);

  const toPosition = (position) => new PhysicalPosition(position.x, position.y);
  const toSize = (size) => new PhysicalSize(size.width, size.height);
  const toMonitor = (monitor) =>
    monitor && {
      name: monitor.name,
      scaleFactor: monitor.scaleFactor,
      position: toPosition(monitor.position),
      size: toSize(monitor.size),
      workArea: {
        position: toPosition(monitor.workArea.position),
        size: toSize(monitor.workArea.size),
      },
    };

  // A window by its label; without one, the window of this page.
  class Window {
    constructor(label = null) {
      this.label = label;
    }

    #ask(command, args = {}) {
      return call(command, this.label === null ? args : { ...args, label: this.label });
    }

    scaleFactor() {
      return this.#ask("scale_factor");
    }
    innerPosition() {
      return this.#ask("inner_position").then(toPosition);
    }
    outerPosition() {
      return this.#ask("outer_position").then(toPosition);
    }
    innerSize() {
      return this.#ask("inner_size").then(toSize);
    }
    outerSize() {
      return this.#ask("outer_size").then(toSize);
    }
    isFullscreen() {
      return this.#ask("is_fullscreen");
    }
    isMinimized() {
      return this.#ask("is_minimized");
    }
    isMaximized() {
      return this.#ask("is_maximized");
    }
    isFocused() {
      return this.#ask("is_focused");
    }
    isDecorated() {
      return this.#ask("is_decorated");
    }
    isResizable() {
      return this.#ask("is_resizable");
    }
    isMaximizable() {
      return this.#ask("is_maximizable");
    }
    isMinimizable() {
      return this.#ask("is_minimizable");
    }
    isClosable() {
      return this.#ask("is_closable");
    }
    isVisible() {
      return this.#ask("is_visible");
    }
    isEnabled() {
      return this.#ask("is_enabled");
    }
    isAlwaysOnTop() {
      return this.#ask("is_always_on_top");
    }
    title() {
      return this.#ask("title");
    }
    theme() {
      return this.#ask("theme");
    }
    activityName() {
      return this.#ask("activity_name");
    }
    sceneIdentifier() {
      return this.#ask("scene_identifier");
    }
    // Maximizes or restores the window, when it may be resized.
    toggleMaximize() {
      return this.#ask("internal_toggle_maximize");
    }
    currentMonitor() {
      return this.#ask("current_monitor").then(toMonitor);
    }
  }

  const getCurrentWindow = () => new Window();
  const getAllWindows = () =>
    call("get_all_windows").then((labels) => labels.map((label) => new Window(label)));

  api.window = {
    Window,
    getCurrentWindow,
    getAllWindows,
    currentMonitor: () => call("current_monitor").then(toMonitor),
    primaryMonitor: () => call("primary_monitor").then(toMonitor),
    monitorFromPoint: (x, y) => call("monitor_from_point", { x, y }).then(toMonitor),
    availableMonitors: () =>
      call("available_monitors").then((monitors) => monitors.map(toMonitor)),
    cursorPosition: () => call("cursor_position").then(toPosition),
  };
})();
