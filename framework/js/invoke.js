// velum's page-request bridge: window.__VELUM__.core.invoke(cmd, args) returns a promise that
// resolves with the command's JSON answer or rejects with its failure text.
//
// This runs in the main frame at document start, before any script of the page, so it keeps its
// own references to everything it calls: a page that later replaces fetch or JSON never sees the
// invoke key, which lives only in this closure.
(() => {
  "use strict";
  const key = __VELUM_INVOKE_KEY__;
  const handlerName = __VELUM_MESSAGE_HANDLER__;
  const request = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const encode = encodeURIComponent;
  const reject = Promise.reject.bind(Promise);
  const isView = ArrayBuffer.isView;
  const toArray = Array.from;
  const Bytes = Uint8Array;
  const Buffer = ArrayBuffer;

  const lookUpHandler = () => {
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers && handlers[handlerName];
    return handler ? handler.postMessage.bind(handler) : null;
  };
  let post = lookUpHandler();
  // Once the scheme has failed to carry a request, every later one goes by script message.
  let viaMessages = false;

  const rawBytes = (args) => {
    if (args instanceof Buffer) {
      return new Bytes(args);
    }
    if (isView(args)) {
      return new Bytes(args.buffer, args.byteOffset, args.byteLength);
    }
    return null;
  };

  // An outcome is {ok: true, value} or {ok: false, error}; null means the scheme is unreachable.
  const overScheme = (cmd, args, bytes) =>
    request("ipc://localhost/" + encode(cmd), {
      method: "POST",
      headers: {
        "Content-Type": bytes ? "application/octet-stream" : "application/json",
        "Velum-Invoke-Key": key,
      },
      body: bytes ? bytes : stringify(args),
    }).then(
      (response) =>
        response.text().then((text) =>
          response.ok ? { ok: true, value: parse(text) } : { ok: false, error: text }),
      () => null);

  const overMessages = (cmd, args, bytes) => {
    post = post || lookUpHandler();
    if (!post) {
      return reject("the page-request bridge is not available");
    }
    const message = bytes ? { cmd, key, bytes: toArray(bytes) } : { cmd, key, args };
    return post(stringify(message));
  };

  const settle = (outcome) => (outcome.ok ? outcome.value : reject(outcome.error));

  const invoke = (cmd, args = {}) => {
    const bytes = rawBytes(args);
    if (viaMessages) {
      return overMessages(cmd, args, bytes).then(settle);
    }
    return overScheme(cmd, args, bytes).then((outcome) => {
      if (outcome) {
        return settle(outcome);
      }
      viaMessages = true;
      return overMessages(cmd, args, bytes).then(settle);
    });
  };

  const api = window.__VELUM__ || {};
  api.core = Object.assign(api.core || {}, { invoke });
  window.__VELUM__ = api;
})();
