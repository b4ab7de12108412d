// Page analytics: one page-view event per load, sent without holding up the page.
(function () {
  "use strict";
  var endpoint = "/api/analytics/events";

  function send(name, detail) {
    var body = JSON.stringify({
      name: name,
      path: window.location.pathname,
      referrer: document.referrer || "",
      detail: detail || {},
    });
    if (navigator.sendBeacon && navigator.sendBeacon(endpoint, new Blob([body], { type: "application/json" }))) {
      return;
    }
    fetch(endpoint, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      credentials: "same-origin",
      keepalive: true,
      body: body,
    }).catch(function () {});
  }

  window.mirvexAnalytics = { send: send };
  send("page_view");
})();
