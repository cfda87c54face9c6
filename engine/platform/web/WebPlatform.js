// The web platform's page side (linked before the game's script): the save folder on the browser's
// persistent storage, sound started by the first touch, and the page's focus changes.
Module.zorvoSaveReady = false;
Module.zorvoSyncCount = 0;

Module.zorvoMountSave = function(folder) {
  try {
    FS.mkdir(folder);
  } catch (e) {
  }
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function(err) {
    if (err) console.warn("zorvotown: the saved data could not be read: " + err);
    Module.zorvoSaveReady = true;
  });
};

// Writes the save folder back; a request during a write runs once that write is over.
Module.zorvoSync = function() {
  if (Module.zorvoSyncing) {
    Module.zorvoSyncAgain = true;
    return;
  }
  Module.zorvoSyncing = true;
  var run = function() {
    FS.syncfs(false, function(err) {
      if (err) console.warn("zorvotown: the saved data could not be written: " + err);
      if (Module.zorvoSyncAgain) {
        Module.zorvoSyncAgain = false;
        run();
        return;
      }
      Module.zorvoSyncing = false;
      Module.zorvoSyncCount += 1;
    });
  };
  run();
};

// The states of the sound's audio contexts ("running" once a touch has started them).
Module.zorvoAudioStates = function() {
  if (typeof AL === "undefined" || !AL.contexts) return [];
  var states = [];
  for (var i in AL.contexts) {
    var c = AL.contexts[i];
    if (c && c.audioCtx) states.push(c.audioCtx.state);
  }
  return states;
};

Module.zorvoInstallPageHooks = function() {
  // Browsers let sound start only after a touch: every audio context is resumed on each touch until
  // it runs.
  var resume = function() {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var i in AL.contexts) {
      var c = AL.contexts[i];
      if (c && c.audioCtx && c.audioCtx.state !== "running") c.audioCtx.resume();
    }
  };
  ["touchend", "pointerup", "mousedown", "keydown"].forEach(function(name) {
    document.addEventListener(name, resume, true);
  });
  // Hiding or leaving the page is the web's focus loss: handled inside the event, since the browser
  // may run no further frame.
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "hidden") Module._zorvo_web_page_hidden();
    else Module._zorvo_web_page_shown();
  });
  window.addEventListener("pagehide", function() { Module._zorvo_web_page_hidden(); });
};
