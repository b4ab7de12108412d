// velum's page API, path module: the user's and the application's folders, and POSIX path texts
// worked out by the path component.
(() => {
  "use strict";
  const api = window.__VELUM__;
  if (!api || !api.core) {
    return;
  }
  const call = (command, args) => api.core.invoke("plugin:path|" + command, args);

  // The numbers that the path component knows the folders by.
  const BaseDirectory = Object.freeze({
    Audio: 1,
    Cache: 2,
    Config: 3,
    Data: 4,
    LocalData: 5,
    Document: 6,
    Download: 7,
    Picture: 8,
    Public: 9,
    Video: 10,
    Resource: 11,
    Temp: 12,
    AppConfig: 13,
    AppData: 14,
    AppLocalData: 15,
    AppCache: 16,
    AppLog: 17,
    Desktop: 18,
    Executable: 19,
    Font: 20,
    Home: 21,
    Runtime: 22,
    Template: 23,
  });

  const resolveDirectory = (directory, path) => call("resolve_directory", { directory, path });
  const folder = (directory) => () => resolveDirectory(directory);

  api.path = {
    BaseDirectory,
    sep: "/",
    delimiter: ":",
    resolveDirectory,
    audioDir: folder(BaseDirectory.Audio),
    cacheDir: folder(BaseDirectory.Cache),
    configDir: folder(BaseDirectory.Config),
    dataDir: folder(BaseDirectory.Data),
    localDataDir: folder(BaseDirectory.LocalData),
    documentDir: folder(BaseDirectory.Document),
    downloadDir: folder(BaseDirectory.Download),
    pictureDir: folder(BaseDirectory.Picture),
    publicDir: folder(BaseDirectory.Public),
    videoDir: folder(BaseDirectory.Video),
    resourceDir: folder(BaseDirectory.Resource),
    resolveResource: (path) => resolveDirectory(BaseDirectory.Resource, path),
    tempDir: folder(BaseDirectory.Temp),
    appConfigDir: folder(BaseDirectory.AppConfig),
    appDataDir: folder(BaseDirectory.AppData),
    appLocalDataDir: folder(BaseDirectory.AppLocalData),
    appCacheDir: folder(BaseDirectory.AppCache),
    appLogDir: folder(BaseDirectory.AppLog),
    desktopDir: folder(BaseDirectory.Desktop),
    executableDir: folder(BaseDirectory.Executable),
    fontDir: folder(BaseDirectory.Font),
    homeDir: folder(BaseDirectory.Home),
    runtimeDir: folder(BaseDirectory.Runtime),
    templateDir: folder(BaseDirectory.Template),
    resolve: (...paths) => call("resolve", { paths }),
    normalize: (path) => call("normalize", { path }),
    join: (...paths) => call("join", { paths }),
    dirname: (path) => call("dirname", { path }),
    extname: (path) => call("extname", { path }),
    basename: (path, ext) => call("basename", { path, ext }),
    isAbsolute: (path) => call("is_absolute", { path }),
  };
})();
