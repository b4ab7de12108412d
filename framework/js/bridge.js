// velum's page-request bridge, the half that holds the invoke key.
//
// It runs at document start in the main frame, in a script world of its own: page code shares no
// global, prototype or function with it, so nothing a page plants on Object.prototype, JSON or
// fetch is ever called here, and the script-message handler, registered in this world alone, is
// out of reach of page code in every frame. The page's half (invoke.js) hands it requests and
// takes its answers as texts on events of the document, which cross worlds as plain strings.
(() => {
  "use strict";
  const key = __VELUM_INVOKE_KEY__;
  const handlerName = __VELUM_MESSAGE_HANDLER__;
  const request = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const encode = encodeURIComponent;
  const toArray = Array.from;
  const Answer = CustomEvent;
  const dispatch = document.dispatchEvent.bind(document);

  // Once the scheme has failed to carry a request, every later one goes by script message.
  let viaMessages = false;

  // Answers are outcome texts: {"ok":true,"value":...} or {"ok":false,"error":"..."}.
  const answer = (id, outcome) =>
    dispatch(new Answer("velum:answer", {
      __proto__: null,
      detail: '{"id":' + id + ',"outcome":' + outcome + "}",
    }));

  const failure = (text) => stringify({ __proto__: null, ok: false, error: "" + text });

  // Resolves with the outcome text, or with null when the scheme is unreachable.
  const overScheme = (cmd, args, bytes) =>
    request("ipc://localhost/" + encode(cmd), {
      __proto__: null,
      method: "POST",
      headers: {
        __proto__: null,
        "Content-Type": bytes ? "application/octet-stream" : "application/json",
        "Velum-Invoke-Key": key,
      },
      body: bytes ? bytes : args,
    }).then(
      (response) =>
        response.text().then((text) =>
          response.ok ? '{"ok":true,"value":' + text + "}" : failure(text)),
      () => null);

  // The handler may be registered after the first page of a web view has started, so it is looked
  // up when first needed; page code cannot reach this world's window to put another in its place.
  let handler = null;
  const lookUpHandler = () => {
    const handlers = window.webkit && window.webkit.messageHandlers;
    return handlers ? handlers[handlerName] : undefined;
  };

  // The handler answers with the outcome text itself.
  const overMessages = (cmd, args, bytes) => {
    handler = handler || lookUpHandler();
    if (!handler) {
      return Promise.resolve(failure("the page-request bridge is not available"));
    }
    const message = bytes ? { __proto__: null, cmd, key, bytes: toArray(bytes) }
                          : { __proto__: null, cmd, key, args };
    return handler.postMessage(stringify(message));
  };

  const carry = (cmd, args, bytes) => {
    if (viaMessages) {
      return overMessages(cmd, args, bytes);
    }
    return overScheme(cmd, args, bytes).then((outcome) => {
      if (outcome !== null) {
        return outcome;
      }
      viaMessages = true;
      return overMessages(cmd, args, bytes);
    });
  };

  // A request is the text {"id": number, "cmd": string, "args": JSON text}, or, for a byte
  // payload, [text without "args", Uint8Array]; the event hands this world its own copy of the
  // bytes. Page code may send one too, as it may call invoke, and gets the same answer.
  document.addEventListener("velum:invoke", (event) => {
    const detail = event.detail;
    const withBytes = Array.isArray(detail) && detail.length === 2 &&
      detail[1] instanceof Uint8Array;
    const text = withBytes ? detail[0] : detail;
    if (typeof text !== "string") {
      return;
    }
    let message;
    try {
      message = parse(text);
    } catch (error) {
      return;
    }
    const id = message.id;
    if (typeof id !== "number" || typeof message.cmd !== "string") {
      return;
    }
    const bytes = withBytes ? detail[1] : null;
    const args = typeof message.args === "string" ? message.args : "";
    carry(message.cmd, args, bytes).then(
      (outcome) => answer(id, outcome),
      (error) => answer(id, failure(error)));
  });
})();
