// velum's page API, core module: callbacks that native code runs by id, channels, resources and
// permission requests, beside core.invoke from invoke.js.
//
// Native code reaches a page only through window.__VELUM_CALLBACKS__.run(id, text), defined here
// once and for good, with the payload as JSON text: the page's own scripts run later and may
// replace JSON or the modules of window.__VELUM__, but not this entry or what it calls.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const parse = JSON.parse;
  const random = crypto.getRandomValues.bind(crypto);
  const callbacks = new Map();
  const freeze = Object.freeze;
  const define = Object.defineProperty;

  // Random ids, so that a callback id of an earlier page in the same web view names nothing here.
  const freshId = () => {
    const word = new Uint32Array(1);
    do {
      random(word);
    } while (word[0] === 0 || callbacks.has(word[0]));
    return word[0];
  };

  const transformCallback = (fn, once = false) => {
    const id = freshId();
    callbacks.set(id, { fn, once });
    return id;
  };

  const forgetCallback = (id) => {
    callbacks.delete(id);
  };

  // Answers whether a callback of that id exists, so that native code can forget stale ones.
  const run = (id, text) => {
    const callback = callbacks.get(id);
    if (!callback) {
      return false;
    }
    if (callback.once) {
      callbacks.delete(id);
    }
    const payload = parse(text);
    try {
      if (typeof callback.fn === "function") {
        callback.fn(payload);
      }
    } catch (error) {
      setTimeout(() => {
        throw error;
      });
    }
    return true;
  };

  define(window, "__VELUM_CALLBACKS__", {
    value: freeze({ run }),
    writable: false,
    enumerable: false,
    configurable: false,
  });

  const invoke = (cmd, args) => api.core.invoke(cmd, args);

  // Messages carry their index; a large one arrives as a number to fetch from the channel
  // component. Either way they reach onmessage in the order sent.
  class Channel {
    #id;
    #next = 0;
    #waiting = new Map();
    onmessage = () => {};

    constructor(onmessage) {
      if (typeof onmessage === "function") {
        this.onmessage = onmessage;
      }
      this.#id = transformCallback((delivery) => this.#receive(delivery));
    }

    get id() {
      return this.#id;
    }

    #receive(delivery) {
      if ("fetch" in delivery) {
        invoke("plugin:__VELUM_CHANNEL__|fetch", { id: delivery.fetch }).then(
          (message) => this.#arrive(delivery.index, { message }),
          () => this.#arrive(delivery.index, null));
      } else {
        this.#arrive(delivery.index, { message: delivery.message });
      }
    }

    // A message that could not be fetched is skipped rather than holding up the later ones.
    #arrive(index, entry) {
      this.#waiting.set(index, entry);
      while (this.#waiting.has(this.#next)) {
        const ready = this.#waiting.get(this.#next);
        this.#waiting.delete(this.#next);
        this.#next += 1;
        if (ready) {
          this.onmessage(ready.message);
        }
      }
    }

    toJSON() {
      return this.#id;
    }
  }

  class Resource {
    #rid;

    constructor(rid) {
      this.#rid = rid;
    }

    get rid() {
      return this.#rid;
    }

    close() {
      return invoke("plugin:resources|close", { rid: this.#rid });
    }
  }

  const checkPermissions = (plugin) => invoke("plugin:" + plugin + "|check_permissions");
  const requestPermissions = (plugin) => invoke("plugin:" + plugin + "|request_permissions");

  const convertFileSrc = (filePath, protocol = "asset") =>
    protocol + "://localhost/" + encodeURIComponent(filePath);

  Object.assign(api.core, {
    transformCallback,
    forgetCallback,
    Channel,
    Resource,
    checkPermissions,
    requestPermissions,
    convertFileSrc,
  });
})();
