// velum's page-request bridge, the page's half: window.__VELUM__.core.invoke(cmd, args) returns a
// promise that resolves with the command's JSON answer or rejects with its failure text.
//
// It holds no secret: it hands each request, as text, to the bridge's other half (bridge.js),
// which runs in a script world of its own with the invoke key, and takes the answer back. It runs
// at document start, before any script of the page, and keeps its own references to what it
// calls, so that a page that later replaces JSON or the DOM's methods does not break its calls.
(() => {
  "use strict";
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const isView = ArrayBuffer.isView;
  const Bytes = Uint8Array;
  const Buffer = ArrayBuffer;
  const Request = CustomEvent;
  const PromiseOf = Promise;
  const dispatch = document.dispatchEvent.bind(document);
  const listen = document.addEventListener.bind(document);
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get;
  const apply = Reflect.apply;
  const pending = { __proto__: null };
  let lastId = 0;

  // A copy of just the payload's bytes: the event hands its detail to the other world as a
  // structured clone, which would take a view's whole buffer.
  const rawBytes = (args) => {
    if (args instanceof Buffer) {
      return new Bytes(args.slice(0));
    }
    if (isView(args)) {
      return new Bytes(args.buffer.slice(args.byteOffset, args.byteOffset + args.byteLength));
    }
    return null;
  };

  listen("velum:answer", (event) => {
    const text = apply(detailOf, event, []);
    if (typeof text !== "string") {
      return;
    }
    const answer = parse(text);
    const settle = pending[answer.id];
    if (settle) {
      delete pending[answer.id];
      settle(answer.outcome);
    }
  });

  const invoke = (cmd, args = {}) => {
    const bytes = rawBytes(args);
    const id = ++lastId;
    const text = stringify(bytes ? { __proto__: null, id, cmd: "" + cmd }
                                 : { __proto__: null, id, cmd: "" + cmd, args: stringify(args) });
    // A byte payload goes beside the text, as bytes.
    const detail = bytes ? [text, bytes] : text;
    return new PromiseOf((resolve, reject) => {
      pending[id] = (outcome) => (outcome.ok ? resolve(outcome.value) : reject(outcome.error));
      dispatch(new Request("velum:invoke", { __proto__: null, detail }));
    });
  };

  const api = window.__VELUM__ || {};
  api.core = Object.assign(api.core || {}, { invoke });
  window.__VELUM__ = api;
})();
