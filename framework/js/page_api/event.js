// velum's page API, event module: page listeners and emits through the event component.
//
// A target names whose events a listener hears: a web view label, {kind, label}, or nothing for
// any. Handlers get {event, id, payload}.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const core = api.core;
  const anyTarget = { kind: "Any" };

  const targetOf = (target) => {
    if (target === undefined || target === null) {
      return anyTarget;
    }
    if (typeof target === "string") {
      return { kind: "AnyLabel", label: target };
    }
    return target;
  };

  const unlisten = (event, eventId) => core.invoke("plugin:event|unlisten", { event, eventId });

  const listen = (event, handler, options = {}) => {
    const callback = core.transformCallback(handler);
    return core
      .invoke("plugin:event|listen", { event, target: targetOf(options.target), handler: callback })
      .then(
        (eventId) => () => {
          core.forgetCallback(callback);
          return unlisten(event, eventId);
        },
        (error) => {
          core.forgetCallback(callback);
          throw error;
        });
  };

  const once = (event, handler, options = {}) => {
    let stop = null;
    let heard = false;
    return listen(
      event,
      (message) => {
        if (heard) {
          return;
        }
        heard = true;
        if (stop) {
          stop();
        }
        handler(message);
      },
      options).then((unlistenFn) => {
      stop = unlistenFn;
      if (heard) {
        unlistenFn();
      }
      return unlistenFn;
    });
  };

  const emit = (event, payload) => core.invoke("plugin:event|emit", { event, payload });

  const emitTo = (target, event, payload) =>
    core.invoke("plugin:event|emit_to", { target: targetOf(target), event, payload });

  api.event = { listen, once, unlisten, emit, emitTo };
})();
