// velum's page API, tray module: the tray component's commands. An application without a tray
// component answers each of them "plugin tray not found".
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const call = (command, args) => api.core.invoke("plugin:tray|" + command, args);

  api.tray = {
    new: (options = {}) => call("new", { options }),
    getById: (id) => call("get_by_id", { id }),
    removeById: (id) => call("remove_by_id", { id }),
    setIcon: (rid, icon) => call("set_icon", { rid, icon }),
    setMenu: (rid, menu) => call("set_menu", { rid, menu }),
    setTooltip: (rid, tooltip) => call("set_tooltip", { rid, tooltip }),
    setTitle: (rid, title) => call("set_title", { rid, title }),
    setVisible: (rid, visible) => call("set_visible", { rid, visible }),
    setTempDirPath: (rid, path) => call("set_temp_dir_path", { rid, path }),
    setIconAsTemplate: (rid, asTemplate) => call("set_icon_as_template", { rid, asTemplate }),
    setIconWithAsTemplate: (rid, icon, asTemplate) =>
      call("set_icon_with_as_template", { rid, icon, asTemplate }),
    setShowMenuOnLeftClick: (rid, onLeft) => call("set_show_menu_on_left_click", { rid, onLeft }),
  };
})();
