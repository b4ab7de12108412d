// The chat workspace. In the desktop app's window the page runs on the desktop surface: it keeps
// "surface=desktop" on its own links and hands the Google sign-in to the user's browser, which
// brings the user back through a deep link.
"use strict";

const PANELS = ["chat", "account", "agents", "tasks", "artifacts", "code", "swarm", "api", "settings", "invite"];
const PRICING_PATH = "/pricing/";

function readDesktopSurface() {
  const surface = new URLSearchParams(window.location.search).get("surface");
  return surface === "desktop" || window.__MIRVEX_DESKTOP__ === true;
}

const desktopSurface = readDesktopSurface();
if (desktopSurface) {
  document.documentElement.dataset.surface = "desktop";
}

// What the workspace found at load, for support sessions: read it from the developer console.
window.__wova3Diagnostics = {
  surface: desktopSurface ? "desktop" : "web",
  sessionLoaded: false,
  runtimeLoaded: false,
  lastError: "",
};
const diagnostics = window.__wova3Diagnostics;

const workspace = {
  sessionLoading: true,
  session: { authenticated: false, googleConfigured: false, user: null, billing: null },
  runtime: { models: [], botCheck: null },
  history: [],
};

function withDesktopSurface(path) {
  if (!desktopSurface) {
    return path;
  }
  let url;
  try {
    url = new URL(path, window.location.origin);
  } catch (error) {
    return path;
  }
  if (url.origin !== window.location.origin) {
    return path;
  }
  url.searchParams.set("surface", "desktop");
  return url.pathname + url.search + url.hash;
}

function globalInvoke() {
  const api = window.__VELUM__;
  if (!api) {
    return null;
  }
  if (api.core && typeof api.core.invoke === "function") {
    return (command, args) => api.core.invoke(command, args);
  }
  if (typeof api.invoke === "function") {
    return (command, args) => api.invoke(command, args);
  }
  return null;
}

// On the desktop surface an outside address always leaves the window: through the desktop's
// opener when the app offers one, else as a new browser tab. A rejected call is not shown.
async function openExternalForDesktop(path) {
  if (!desktopSurface) {
    return false;
  }
  const url = new URL(path, window.location.origin).href;
  const invoke = globalInvoke();
  if (invoke) {
    try {
      await invoke("open_external", { url });
      return true;
    } catch (error) {
      // The new tab below stands in for the desktop's opener.
    }
  }
  window.open(url, "_blank", "noopener,noreferrer");
  return true;
}

function googleLoginPath(returnTo) {
  const target = returnTo || "/";
  const query = new URLSearchParams();
  query.set("return_to", desktopSurface ? withDesktopSurface(target) : target);
  if (desktopSurface) {
    query.set("surface", "desktop");
  }
  return "/api/auth/google?" + query.toString();
}

function toast(text) {
  const box = document.getElementById("toast");
  box.textContent = text;
  box.hidden = false;
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => {
    box.hidden = true;
  }, 5000);
}

function showPanel(name) {
  const panel = PANELS.includes(name) ? name : "chat";
  for (const body of document.querySelectorAll("[data-panel-body]")) {
    body.hidden = body.dataset.panelBody !== panel;
  }
  for (const button of document.querySelectorAll("[data-panel]")) {
    button.classList.toggle("is-active", button.dataset.panel === panel);
  }
  if (panel === "api") {
    loadApiKeys();
  }
}

async function handleGoogleLogin() {
  if (workspace.sessionLoading) {
    toast("Checking sign-in status...");
    return;
  }
  if (workspace.session.authenticated) {
    showPanel("account");
    return;
  }
  if (!workspace.session.googleConfigured) {
    showPanel("account");
    toast("Google OAuth setup is required before sign-in can start.");
    return;
  }
  const path = googleLoginPath(window.location.pathname + window.location.search);
  if (await openExternalForDesktop(path)) {
    toast("Continue Google sign-in in your browser. mirvex will reopen after login.");
    return;
  }
  window.location.assign(path);
}

async function readJson(response) {
  try {
    return await response.json();
  } catch (error) {
    return {};
  }
}

async function loadSession(scope) {
  const query = scope ? "?scope=" + encodeURIComponent(scope) : "";
  try {
    const response = await fetch("/api/auth/session" + query, { credentials: "same-origin" });
    const data = await readJson(response);
    workspace.session = {
      authenticated: data.authenticated === true,
      googleConfigured: data.googleConfigured === true,
      user: data.user || null,
      billing: data.billing || null,
    };
  } catch (error) {
    diagnostics.lastError = String(error);
  }
  workspace.sessionLoading = false;
  diagnostics.sessionLoaded = true;
  renderAccount();
}

function renderAccount() {
  const { authenticated, user, billing } = workspace.session;
  const name = user && (user.name || user.email);
  document.getElementById("accountSummary").textContent = authenticated
    ? "Signed in as " + (name || "your account") + "."
    : "Not signed in.";
  document.getElementById("loginButton").textContent = authenticated ? "Account" : "Login";
  document.getElementById("logoutButton").hidden = !authenticated;
  document.getElementById("planBadge").textContent = (billing && billing.planName) || "Free";
  const quota = billing && typeof billing.messagesLeft === "number"
    ? billing.messagesLeft + " free messages left today."
    : "";
  document.getElementById("quota").textContent = quota;
}

async function loadRuntime() {
  try {
    const response = await fetch("/api/runtime", { credentials: "same-origin" });
    const data = await readJson(response);
    workspace.runtime = {
      models: Array.isArray(data.models) ? data.models : [],
      botCheck: data.botCheck && typeof data.botCheck.script === "string" ? data.botCheck : null,
    };
  } catch (error) {
    diagnostics.lastError = String(error);
  }
  diagnostics.runtimeLoaded = true;
  renderModels();
}

function renderModels() {
  const select = document.getElementById("modelSelect");
  select.replaceChildren();
  const models = workspace.runtime.models.length ? workspace.runtime.models : [{ id: "", name: "Default model" }];
  for (const model of models) {
    const option = document.createElement("option");
    option.value = model.id || "";
    option.textContent = model.name || model.id || "Model";
    select.append(option);
  }
}

// The bot check's script comes from an outside service, so it is loaded only when the runtime
// asks for a check and only once.
function loadBotCheck() {
  const check = workspace.runtime.botCheck;
  if (!check || loadBotCheck.promise) {
    return loadBotCheck.promise || Promise.resolve();
  }
  loadBotCheck.promise = new Promise((resolve) => {
    const script = document.createElement("script");
    script.src = check.script;
    script.async = true;
    script.onload = resolve;
    script.onerror = resolve;
    document.head.append(script);
  });
  return loadBotCheck.promise;
}

function appendMessage(role, text) {
  const item = document.createElement("li");
  item.className = "message message-" + role;
  item.textContent = text;
  document.getElementById("messages").append(item);
  return item;
}

// The chat endpoint answers with an event stream: "data:" lines, each a JSON object with a
// piece of the answer in "delta", ending with "[DONE]".
async function streamAnswer(response, item) {
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let buffered = "";
  let answer = "";
  for (;;) {
    const { value, done } = await reader.read();
    if (done) {
      break;
    }
    buffered += decoder.decode(value, { stream: true });
    const lines = buffered.split("\n");
    buffered = lines.pop();
    for (const line of lines) {
      const data = line.startsWith("data:") ? line.slice(5).trim() : "";
      if (!data || data === "[DONE]") {
        continue;
      }
      try {
        answer += JSON.parse(data).delta || "";
      } catch (error) {
        continue;
      }
      item.textContent = answer;
    }
  }
  return answer;
}

async function sendPrompt(text) {
  appendMessage("user", text);
  workspace.history.push({ role: "user", content: text });
  const item = appendMessage("assistant", "...");
  await loadBotCheck();
  try {
    const response = await fetch("/api/chat", {
      method: "POST",
      headers: { "Content-Type": "application/json", Accept: "text/event-stream" },
      credentials: "same-origin",
      body: JSON.stringify({ model: document.getElementById("modelSelect").value, messages: workspace.history }),
    });
    if (!response.ok || !response.body) {
      const data = await readJson(response);
      item.textContent = data.error || "The answer could not be loaded. Try again.";
      return;
    }
    const answer = await streamAnswer(response, item);
    workspace.history.push({ role: "assistant", content: answer });
    track("chat_message");
  } catch (error) {
    item.textContent = "The answer could not be loaded. Try again.";
  }
}

function track(name) {
  fetch("/api/analytics", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    credentials: "same-origin",
    body: JSON.stringify({ name, surface: diagnostics.surface }),
  }).catch(() => {});
}

async function loadApiKeys() {
  const list = document.getElementById("apiKeys");
  if (!workspace.session.authenticated) {
    list.replaceChildren();
    return;
  }
  try {
    const response = await fetch("/api/account/api-keys", { credentials: "same-origin" });
    const data = await readJson(response);
    list.replaceChildren(...(Array.isArray(data.keys) ? data.keys : []).map((key) => {
      const item = document.createElement("li");
      item.textContent = (key.name || "Key") + " " + (key.preview || "");
      return item;
    }));
  } catch (error) {
    diagnostics.lastError = String(error);
  }
}

async function createApiKey(name) {
  if (!workspace.session.authenticated) {
    handleGoogleLogin();
    return;
  }
  try {
    const response = await fetch("/api/account/api-keys", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      credentials: "same-origin",
      body: JSON.stringify({ name }),
    });
    const data = await readJson(response);
    toast(response.ok && data.key ? "Key created: " + data.key + " (shown once)." : data.error || "The key could not be created.");
    loadApiKeys();
  } catch (error) {
    toast("The key could not be created.");
  }
}

async function logout() {
  try {
    await fetch("/api/auth/logout", { method: "POST", credentials: "same-origin" });
  } catch (error) {
    diagnostics.lastError = String(error);
  }
  await loadSession();
}

function keepSurfaceOnLinks() {
  document.getElementById("viewPlans").href = withDesktopSurface(PRICING_PATH);
  document.getElementById("openEnterprise").href = withDesktopSurface("/pricing/#enterprise");
  document.getElementById("installAction").href = withDesktopSurface("/download/");
  for (const link of document.querySelectorAll("[data-download-link]")) {
    link.href = withDesktopSurface("/download/");
  }
  document.getElementById("apiGuide").href = withDesktopSurface("/open-api/");
}

function bindControls() {
  for (const button of document.querySelectorAll("[data-panel]")) {
    button.addEventListener("click", () => showPanel(button.dataset.panel));
  }
  document.getElementById("loginButton").addEventListener("click", handleGoogleLogin);
  for (const action of document.querySelectorAll("[data-login-action]")) {
    action.addEventListener("click", handleGoogleLogin);
  }
  document.getElementById("logoutButton").addEventListener("click", logout);
  const prompt = document.getElementById("prompt");
  document.getElementById("composer").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = prompt.value.trim();
    if (text) {
      prompt.value = "";
      sendPrompt(text);
    }
  });
  prompt.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.shiftKey && document.getElementById("enterToSend").checked) {
      event.preventDefault();
      document.getElementById("composer").requestSubmit();
    }
  });
  document.getElementById("apiKeyForm").addEventListener("submit", (event) => {
    event.preventDefault();
    createApiKey(document.getElementById("apiKeyName").value.trim());
  });
}

function startWorkspace() {
  keepSurfaceOnLinks();
  bindControls();
  showPanel(new URLSearchParams(window.location.search).get("panel"));
  loadSession("identity");
  loadRuntime();
}

startWorkspace();
