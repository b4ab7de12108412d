// The feedback form: a small button that opens a text box and posts what the user writes.
(function () {
  "use strict";
  var endpoint = "https://mirvex.app/api/feedback";

  function post(message) {
    return fetch(endpoint, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      credentials: "include",
      body: JSON.stringify({ message: message, path: window.location.pathname }),
    }).then(function (response) {
      return response.ok;
    }).catch(function () {
      return false;
    });
  }

  function build() {
    var button = document.createElement("button");
    button.type = "button";
    button.className = "feedback-button";
    button.textContent = "Feedback";

    var form = document.createElement("form");
    form.className = "feedback-form";
    form.hidden = true;
    form.innerHTML =
      '<label>What should we improve?<textarea name="message" rows="4" maxlength="2000" required></textarea></label>' +
      '<button type="submit">Send</button><p class="feedback-note" aria-live="polite"></p>';

    button.addEventListener("click", function () {
      form.hidden = !form.hidden;
    });
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var note = form.querySelector(".feedback-note");
      var message = form.elements.message.value.trim();
      if (!message) {
        return;
      }
      note.textContent = "Sending...";
      post(message).then(function (ok) {
        note.textContent = ok ? "Thank you for the feedback." : "Feedback could not be sent. Try again later.";
        if (ok) {
          form.reset();
        }
      });
    });
    document.body.appendChild(button);
    document.body.appendChild(form);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", build);
  } else {
    build();
  }
})();
