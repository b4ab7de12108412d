// velum's page API, image module: images held by the native side, made from RGBA pixels, encoded
// bytes or a file, and read back.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const invoke = (cmd, args) => api.core.invoke(cmd, args);

  // JSON carries bytes as arrays of numbers.
  const toBytes = (data) => {
    if (data instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(data));
    }
    if (ArrayBuffer.isView(data)) {
      return Array.from(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
    }
    return data;
  };

  class Image extends api.core.Resource {
    static async new(rgba, width, height) {
      const rid = await invoke("plugin:image|new", { rgba: toBytes(rgba), width, height });
      return new Image(rid);
    }

    static async fromBytes(bytes) {
      const rid = await invoke("plugin:image|from_bytes", { bytes: toBytes(bytes) });
      return new Image(rid);
    }

    static async fromPath(path) {
      const rid = await invoke("plugin:image|from_path", { path });
      return new Image(rid);
    }

    async rgba() {
      return new Uint8Array(await invoke("plugin:image|rgba", { rid: this.rid }));
    }

    size() {
      return invoke("plugin:image|size", { rid: this.rid });
    }
  }

  // What other modules send for an image argument: an Image by its rid, a path as it is, bytes
  // as an array.
  const transformImage = (image) => {
    if (image == null || typeof image === "string") {
      return image ?? null;
    }
    return image instanceof Image ? image.rid : toBytes(image);
  };

  api.image = { Image, transformImage };
})();
