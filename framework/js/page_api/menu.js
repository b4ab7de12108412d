// velum's page API, menu module: menus, submenus and their items, held by the native side. An
// `action` given to a menu or an item becomes a channel on which the native side names the
// activated item by its id; an item without an action of its own is named on the channel of the
// nearest menu around it.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const invoke = (cmd, args) => api.core.invoke(cmd, args);
  const { Channel, Resource } = api.core;
  const transformImage = (image) => (api.image ? api.image.transformImage(image) : image);

  // Options as the native side reads them; items made before go by their rid.
  const prepare = (entry) => {
    if (entry instanceof Resource) {
      return { rid: entry.rid };
    }
    const options = { ...entry };
    if (typeof options.action === "function") {
      options.handler = new Channel(options.action);
    }
    delete options.action;
    if (options.icon != null) {
      options.icon = transformImage(options.icon);
    }
    if (Array.isArray(options.items)) {
      options.items = options.items.map(prepare);
    }
    return options;
  };

  const make = (kind, given = {}) => {
    const { handler, ...options } = prepare(given);
    return invoke("plugin:menu|new", handler ? { kind, options, handler } : { kind, options });
  };

  const windowLabel = (window) =>
    window == null ? null : typeof window === "string" ? window : window.label;

  class MenuItemBase extends Resource {
    #id;
    #kind;

    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }

    get id() {
      return this.#id;
    }

    get kind() {
      return this.#kind;
    }

    call(command, args = {}) {
      return invoke("plugin:menu|" + command, { rid: this.rid, ...args });
    }
  }

  const withText = (Base) =>
    class extends Base {
      text() {
        return this.call("text");
      }

      setText(text) {
        return this.call("set_text", { text });
      }
    };

  const withState = (Base) =>
    class extends withText(Base) {
      isEnabled() {
        return this.call("is_enabled");
      }

      setEnabled(enabled) {
        return this.call("set_enabled", { enabled });
      }
    };

  const withAccelerator = (Base) =>
    class extends withState(Base) {
      setAccelerator(accelerator) {
        return this.call("set_accelerator", { accelerator: accelerator ?? null });
      }
    };

  const kinds = {};
  const itemFrom = (entry) => (entry ? new kinds[entry[2]](entry[0], entry[1]) : null);
  const list = (items) => (Array.isArray(items) ? items : [items]).map(prepare);

  const withItems = (Base) =>
    class extends Base {
      append(items) {
        return this.call("append", { items: list(items) });
      }

      prepend(items) {
        return this.call("prepend", { items: list(items) });
      }

      insert(items, position) {
        return this.call("insert", { items: list(items), position });
      }

      remove(item) {
        return this.call("remove", { item: item.rid });
      }

      async removeAt(position) {
        return itemFrom(await this.call("remove_at", { position }));
      }

      async items() {
        return (await this.call("items")).map(itemFrom);
      }

      async get(id) {
        return itemFrom(await this.call("get", { id }));
      }

      popup(at, window) {
        const spot = at == null ? null : { x: at.x, y: at.y };
        return this.call("popup", { at: spot, window: windowLabel(window) });
      }
    };

  class Menu extends withItems(MenuItemBase) {
    constructor(rid, id) {
      super(rid, id, "Menu");
    }

    static async new(options) {
      const [rid, id] = await make("Menu", options);
      return new Menu(rid, id);
    }

    static async default() {
      const [rid, id] = await invoke("plugin:menu|create_default");
      return new Menu(rid, id);
    }

    async setAsAppMenu() {
      const previous = await this.call("set_as_app_menu");
      return previous ? new Menu(previous[0], previous[1]) : null;
    }

    async setAsWindowMenu(window) {
      const previous = await this.call("set_as_window_menu", { window: windowLabel(window) });
      return previous ? new Menu(previous[0], previous[1]) : null;
    }
  }

  class Submenu extends withItems(withState(MenuItemBase)) {
    constructor(rid, id) {
      super(rid, id, "Submenu");
    }

    static async new(options) {
      const [rid, id] = await make("Submenu", options);
      return new Submenu(rid, id);
    }

    setAsWindowsMenuForNSApp() {
      return this.call("set_as_windows_menu_for_nsapp");
    }

    setAsHelpMenuForNSApp() {
      return this.call("set_as_help_menu_for_nsapp");
    }
  }

  class MenuItem extends withAccelerator(MenuItemBase) {
    constructor(rid, id) {
      super(rid, id, "MenuItem");
    }

    static async new(options) {
      const [rid, id] = await make("MenuItem", options);
      return new MenuItem(rid, id);
    }
  }

  class CheckMenuItem extends withAccelerator(MenuItemBase) {
    constructor(rid, id) {
      super(rid, id, "Check");
    }

    static async new(options) {
      const [rid, id] = await make("Check", options);
      return new CheckMenuItem(rid, id);
    }

    isChecked() {
      return this.call("is_checked");
    }

    setChecked(checked) {
      return this.call("set_checked", { checked });
    }
  }

  class IconMenuItem extends withAccelerator(MenuItemBase) {
    constructor(rid, id) {
      super(rid, id, "Icon");
    }

    static async new(options) {
      const [rid, id] = await make("Icon", options);
      return new IconMenuItem(rid, id);
    }

    setIcon(icon) {
      return this.call("set_icon", { icon: icon == null ? null : transformImage(icon) });
    }
  }

  class PredefinedMenuItem extends withText(MenuItemBase) {
    constructor(rid, id) {
      super(rid, id, "Predefined");
    }

    static async new(options) {
      const [rid, id] = await make("Predefined", options);
      return new PredefinedMenuItem(rid, id);
    }
  }

  Object.assign(kinds, {
    Menu,
    Submenu,
    MenuItem,
    Check: CheckMenuItem,
    Icon: IconMenuItem,
    Predefined: PredefinedMenuItem,
  });

  api.menu = { Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem };
})();
