// SPDX-License-Identifier: GPL-2.0-or-later
// The page around heliox4: the canvas that shows its frames, the keys and pastes it types, the
// dialog that answers its boxes, the printed pages it downloads (with a line while one waits to
// go out) and the end with its restart.
// window.heliox4Page holds what the page has seen (frames drawn, downloads, the exit code).
'use strict';
(() => {
  const canvas = document.getElementById('screen');
  const keys = document.getElementById('keys');  // the editable element that holds the focus
  const screenText = document.getElementById('screen-text');
  const context = canvas.getContext('2d');
  const ended = document.getElementById('ended');
  const report = document.getElementById('report');
  const reportText = document.getElementById('report-text');
  const restart = document.getElementById('restart');
  const box = document.getElementById('box');
  const frameWidth = 640, frameHeight = 400;

  // The page's own words, in Spanish or English as the browser's languages ask (the program's
  // screens stay Spanish); the document's lang says which.
  const words = {
    es: {
      ended: 'El programa ha terminado.', restart: 'Empezar de nuevo', sendReport: 'Descargar ahora',
      pending: (s) => `Informe pendiente: se descarga en ${s} s.`,
      screen: 'Pantalla de HELIOX4', keys: 'Teclado de HELIOX4', screenText: 'Texto de la pantalla de HELIOX4',
      isolationWhy: 'HELIOX4 necesita que la página esté aislada de otros orígenes (sus hilos comparten ' +
        'memoria), y el servidor no lo ha pedido. Sirva el sitio con estas dos cabeceras:',
      isolationHow: 'Desde el código fuente de HELIOX4, scripts/web --serve sirve el sitio así.',
      fileWhy: 'Esta página se ha abierto como archivo (file://): un archivo local no puede estar aislado ' +
        'de otros orígenes, y HELIOX4 lo necesita (sus hilos comparten memoria). Sirva la carpeta desde un ' +
        'servidor web que envíe estas dos cabeceras:',
    },
    en: {
      ended: 'The program has ended.', restart: 'Start again', sendReport: 'Download now',
      pending: (s) => `Report pending: it downloads in ${s} s.`,
      screen: 'HELIOX4 screen', keys: 'HELIOX4 keyboard', screenText: 'Text of the HELIOX4 screen',
      isolationWhy: 'HELIOX4 needs the page to be cross-origin isolated (its threads share memory), and ' +
        'the server did not ask for it. Serve the site with these two headers:',
      isolationHow: "From HELIOX4's source tree, scripts/web --serve serves the site that way.",
      fileWhy: 'This page was opened as a file (file://): a local file cannot be cross-origin isolated, ' +
        'which HELIOX4 needs (its threads share memory). Serve the folder from a web server that sends ' +
        'these two headers:',
    },
  };
  function pageLanguage() {
    for (const tag of navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]) {
      const language = String(tag || '').toLowerCase().split(/[-_;]/)[0];
      if (language in words) return language;
    }
    return 'en';
  }
  const language = pageLanguage();
  const say = words[language];
  document.documentElement.lang = language;
  document.getElementById('ended-text').textContent = say.ended;
  restart.textContent = say.restart;
  document.getElementById('send-report').textContent = say.sendReport;
  canvas.setAttribute('aria-label', say.screen);
  keys.setAttribute('aria-label', say.keys);
  screenText.setAttribute('aria-label', say.screenText);

  const page = {
    firstFrameAt: 0, framesDrawn: 0, lastFrameAt: 0, lastKeyAt: 0, keyToFrame: [],
    downloads: [], log: [], exitCode: null, starts: 0, running: false,
  };
  window.heliox4Page = page;

  // Threads share memory only in a cross-origin isolated page: without it, say what the server
  // must send and start nothing.
  if (!window.crossOriginIsolated) {
    document.getElementById('isolation-why').textContent = location.protocol === 'file:' ? say.fileWhy : say.isolationWhy;
    if (location.protocol !== 'file:') document.getElementById('isolation-how').textContent = say.isolationHow;
    document.getElementById('isolation').hidden = false;
    document.getElementById('frame').hidden = true;
    return;
  }

  // The frame fills the room it has, scaled by nearest neighbour (the canvas is pixelated). When
  // a whole number of device pixels per frame pixel comes within 85% of the room, that step is
  // taken instead, so that every frame pixel is the same square. The room is the layout
  // viewport (on a phone the device's width, however wide the screen was before). The browser's
  // zoom changes the room and the pixel ratio together (a resize); a change of the ratio alone
  // (another screen) changes the canvas's size in device pixels, which an observer watches, and
  // a media query on the ratio.
  const wholeStepShare = 0.85;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = (ended.hidden ? 0 : ended.offsetHeight + 24) + (report.hidden ? 0 : report.offsetHeight + 24);
    const width = document.documentElement.clientWidth || window.innerWidth;
    const height = document.documentElement.clientHeight || window.innerHeight;
    const fill = Math.max(0.1, Math.min(width * ratio / frameWidth, (height - room) * ratio / frameHeight));
    const whole = Math.floor(fill);
    const step = whole >= 1 && whole >= wholeStepShare * fill ? whole : fill;
    canvas.style.width = (Math.floor(frameWidth * step) / ratio) + 'px';
    canvas.style.height = (Math.floor(frameHeight * step) / ratio) + 'px';
  }
  function watchPixelRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      fit();
      watchPixelRatio();
    }, { once: true });
  }
  window.addEventListener('resize', fit);
  watchPixelRatio();
  if (window.ResizeObserver) {
    try {
      new ResizeObserver(fit).observe(canvas, { box: 'device-pixel-content-box' });
    } catch (e) {  // a browser without that box: the resize and the media query serve
    }
  }

  let program = null;      // the running module once it has loaded, null once it has ended
  let current = null;      // the module started last, loading or running
  let pasted = [];         // characters of a paste not typed yet

  // Runtime key codes of the keys that type no character (input/key_codes.h).
  const namedKeys = {
    Home: 0x4700, ArrowUp: 0x4800, PageUp: 0x4900, ArrowLeft: 0x4B00, ArrowRight: 0x4D00, End: 0x4F00,
    ArrowDown: 0x5000, PageDown: 0x5100, Insert: 0x5200, Delete: 0x5300, F11: 0x8500, F12: 0x8600,
  };
  for (let i = 1; i <= 10; ++i) namedKeys['F' + i] = 0x3B00 + (i - 1) * 0x100;
  const modifierKeys = {
    ShiftLeft: 100304, ShiftRight: 100303, ControlLeft: 100306, ControlRight: 100305,
    AltLeft: 100308, AltRight: 100307, ScrollLock: 100302,
  };
  // Keys whose character the window gets as a control character.
  const controlCharacters = { Enter: 13, Tab: 9, Backspace: 8, Escape: 27 };
  const keyPause = 100019, keyBreak = 100318;

  const modifiersOf = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  const characterCode = (text, ctrl, shift) =>
    program._heliox_character_code(text.codePointAt(0), ctrl ? 1 : 0, shift ? 1 : 0);

  function keyCodeOf(e) {
    if (e.code === 'Pause' || e.key === 'Pause' || e.key === 'Cancel') return e.ctrlKey ? keyBreak : keyPause;
    if (e.code in modifierKeys) return modifierKeys[e.code];
    if (e.key in namedKeys) return namedKeys[e.key];
    if (e.key in controlCharacters) return characterCode(String.fromCharCode(controlCharacters[e.key]), e.ctrlKey, e.shiftKey);
    if ([...e.key].length === 1) return characterCode(e.key, e.ctrlKey, e.shiftKey);
    return -1;
  }

  function noteLocks(e) {
    if (!e.getModifierState) return;
    program._heliox_lock_toggles((e.getModifierState('CapsLock') ? 1 : 0) | (e.getModifierState('NumLock') ? 2 : 0));
  }

  const pressedAs = new Map();  // what each physical key's press delivered, for its release

  // The browser's own shortcuts, which the page leaves to it: tabs and windows (Ctrl+T, W, N,
  // Tab, Page Up/Down, 1 to 9, Shift+Q), reload (F5, Ctrl+R), the address bar (Ctrl+L, Alt+D, F6),
  // full screen (F11), zoom (Ctrl with =, +, -, 0), developer tools (F12, Ctrl+Shift+I, J, C,
  // Ctrl+U) and history (Alt+Left, Alt+Right, Alt+Home, Ctrl+H). The README lists what the
  // program no longer gets from them.
  const browserFunctionKeys = new Set(['F5', 'F6', 'F11', 'F12', 'BrowserBack', 'BrowserForward',
                                       'BrowserRefresh', 'BrowserHome']);
  const browserCtrlLetters = new Set(['t', 'w', 'n', 'r', 'l', 'h', 'u']);
  const browserCtrlShiftLetters = new Set(['i', 'j', 'c', 'q', 't', 'n', 'w', 'r']);
  const browserCtrlKeys = new Set(['Tab', 'PageUp', 'PageDown', 'F4', '=', '+', '-', '_', '0']);
  const browserCtrlCodes = new Set(['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0']);
  function browserShortcut(e) {
    if (e.metaKey || browserFunctionKeys.has(e.key)) return true;
    const letter = e.key.length === 1 ? e.key.toLowerCase() : '';
    if (e.ctrlKey && !e.altKey) {
      if (e.shiftKey ? browserCtrlShiftLetters.has(letter) : browserCtrlLetters.has(letter)) return true;
      if (browserCtrlKeys.has(e.key) || browserCtrlCodes.has(e.code) || /^Digit[1-9]$/.test(e.code)) return true;
    }
    if (e.altKey && !e.ctrlKey) return ['ArrowLeft', 'ArrowRight', 'Home'].includes(e.key) || letter === 'd';
    return false;
  }

  // A key event for the program: at once, or behind the text of a paste still being typed.
  function sendKey(code, modifiers, press) {
    if (pasted.length) pasted.push({ code, modifiers, press });
    else program._heliox_key(code, modifiers, press);
  }

  function onKeyDown(e) {
    if (!program || box.open) return;
    // A dead key or a composition types nothing yet: its letter comes with the key that ends it.
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    // Ctrl+V and Shift+Insert are left to the browser, which pastes.
    if ((e.ctrlKey && !e.altKey && (e.key === 'v' || e.key === 'V')) || (e.shiftKey && e.key === 'Insert')) return;
    if (browserShortcut(e)) return;
    noteLocks(e);
    if (e.key === 'CapsLock' || e.key === 'NumLock') {  // they reach the program as toggles
      e.preventDefault();
      return;
    }
    const code = keyCodeOf(e);
    // A key the program has no code for is left to the browser: from an on-screen keyboard or
    // an input method, its text then comes as input (typeInput).
    if (code < 0) return;
    e.preventDefault();
    pressedAs.set(e.code, code);
    page.lastKeyAt = performance.now();
    sendKey(code, modifiersOf(e), 1);
  }

  function onKeyUp(e) {
    if (!program) return;
    noteLocks(e);
    const code = pressedAs.get(e.code);
    if (code === undefined) return;
    pressedAs.delete(e.code);
    e.preventDefault();
    sendKey(code, 0, 0);
  }

  // When the page loses the focus, the releases of the keys held go elsewhere: every key the
  // program holds is let go, as if released.
  function releaseHeldKeys() {
    if (program) for (const code of pressedAs.values()) sendKey(code, 0, 0);
    pressedAs.clear();
  }

  // Text that arrives whole (an input method's composition, a paste) is typed key by key, no
  // faster than the program reads; keys pressed meanwhile wait behind it, in order.
  function typeText(text) {
    for (const c of text.replace(/\r\n?/g, '\n')) pasted.push(c);
    if (pasted.length && !pasteTurns) pasteTurns = setInterval(typePasted, pasteTurnMs);
  }
  const pasteTurnMs = 16;  // the pace of the window's redisplay timer
  let pasteTurns = 0;
  function typePasted() {
    if (!program || !pasted.length) {
      clearInterval(pasteTurns);
      pasteTurns = 0;
      return;
    }
    while (pasted.length && program._heliox_key_room() > 0) {
      const next = pasted.shift();
      if (typeof next !== 'string') {
        program._heliox_key(next.code, next.modifiers, next.press);
        continue;
      }
      const code = next === '\n' ? 13 : characterCode(next, false, false);
      if (code < 0) continue;
      program._heliox_key(code, 0, 1);
      program._heliox_key(code, 0, 0);
    }
  }

  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', releaseHeldKeys);
  // Text without key events (an input method's composition, an on-screen keyboard, dictation)
  // reaches the editable element as input; it is typed as the keys of its characters, and the
  // element is kept empty.
  function typeInput(e) {
    if (!program || box.open || e.isComposing || e.inputType === 'insertCompositionText') return;
    e.preventDefault();
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
      typeText(e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : ''));
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      typeText('\n');
    } else if (e.inputType === 'deleteContentBackward') {
      sendKey(8, 0, 1);
      sendKey(8, 0, 0);
    }
  }
  keys.addEventListener('beforeinput', typeInput);
  keys.addEventListener('compositionend', (e) => {
    if (program && e.data) typeText(e.data);
    keys.value = '';
  });
  document.addEventListener('paste', (e) => {
    if (!program || box.open) return;
    e.preventDefault();
    typeText(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
  });
  keys.addEventListener('blur', () => { if (program && !box.open) setTimeout(() => keys.focus(), 0); });
  // A page printed but not sent yet goes out at once when the page is hidden or left, as the
  // window's program sends it at its end: a download started later would be lost with the page.
  function sendReport() {
    if (program && program._heliox_report_pending() >= 0) program._heliox_send_report();
    showPendingReport();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden') return;
    releaseHeldKeys();
    sendReport();
  });
  window.addEventListener('pagehide', () => {
    sendReport();
    if (program) program._heliox_close();
  });
  // A page restored from the back-forward cache held a program that ended when it was left: it
  // starts afresh, once the old one has finished.
  let startWhenEnded = false;
  window.addEventListener('pageshow', (e) => {
    if (!e.persisted) return;
    if (!current) {
      start();
      return;
    }
    startWhenEnded = true;
    if (program) program._heliox_close();
  });
  document.getElementById('send-report').addEventListener('click', () => {
    sendReport();
    keys.focus();
  });

  // While a printed page waits for its ten idle seconds, the line under the screen says when it
  // goes out.
  let reportSeconds = -1;
  function showPendingReport() {
    const left = program ? program._heliox_report_pending() : -1;
    const seconds = left < 0 ? -1 : Math.ceil(left);
    if (seconds === reportSeconds) return;
    reportSeconds = seconds;
    if (seconds >= 0) reportText.textContent = say.pending(seconds);
    if (report.hidden !== (seconds < 0)) {
      report.hidden = seconds < 0;
      fit();
    }
  }

  // The page draws only when a new frame has arrived: it sleeps on the word the program's
  // composer changes with every frame (Atomics.waitAsync), and otherwise wakes once a second for
  // the pending report's line. Nothing asks the browser for animation frames, so an unchanged
  // screen costs it no painting, and a frame puts only the rows that changed.
  const idleTurnMs = 1000, lookMs = 16;
  function draw(running) {
    showPendingReport();
    const at = running._heliox_frame();
    if (!at) return;
    const rows = running._heliox_frame_rows() >> 2;
    const top = running.HEAP32[rows], bottom = running.HEAP32[rows + 1];
    if (bottom >= top) {
      // The memory is shared: the rows are copied out before the canvas takes them.
      const from = at + top * frameWidth * 4, to = at + (bottom + 1) * frameWidth * 4;
      const pixels = new Uint8ClampedArray(running.HEAPU8.slice(from, to).buffer);
      context.putImageData(new ImageData(pixels, frameWidth, bottom - top + 1), 0, top);
    }
    showScreenText(running);
    const now = performance.now();
    if (!page.firstFrameAt) page.firstFrameAt = now;
    if (page.lastKeyAt) page.keyToFrame.push(now - page.lastKeyAt);
    page.lastKeyAt = 0;
    page.lastFrameAt = now;
    page.framesDrawn++;
  }
  // The screen's text for screen readers, a line each: a line is rewritten only when its text
  // changed, so that a reader speaks what appears (the element is a polite live region).
  const screenLines = [];
  function showScreenText(running) {
    const at = running._heliox_screen_text();
    if (!at) return;
    const columns = running.HEAP32[at >> 2], rows = running.HEAP32[(at >> 2) + 1];
    const text = (at + 8) >> 1;
    for (let r = 0; r < rows; ++r) {
      const from = text + r * columns;
      const line = String.fromCharCode.apply(null, running.HEAPU16.slice(from, from + columns)).trimEnd();
      if (!screenLines[r]) screenLines[r] = screenText.appendChild(document.createElement('div'));
      if (screenLines[r].textContent !== line) screenLines[r].textContent = line;
    }
    while (screenLines.length > rows) screenLines.pop().remove();
  }

  function drawFrames(running) {
    const signal = running._heliox_frame_signal() >> 2;
    const turn = () => {
      if (program !== running) return;
      // Read before drawing, so that a frame made meanwhile ends the wait at once.
      const seen = Atomics.load(running.HEAP32, signal);
      draw(running);
      if (!Atomics.waitAsync) {  // a browser without it looks at the pace of the window's timer
        setTimeout(turn, lookMs);
        return;
      }
      const wait = Atomics.waitAsync(running.HEAP32, signal, seen, idleTurnMs);
      if (wait.async) wait.value.then(turn);
      else setTimeout(turn, 0);
    };
    turn();
  }

  // The box: OK, or Yes and No, as in the window; Enter or Space the focused button, Y and N,
  // Esc (No, or OK), Tab and the arrows move the focus.
  let boxButtons = [];
  function answerBox(answer) {
    box.close();
    if (current) current._heliox_answer_box(answer);
    keys.focus();
  }
  function showBox(title, text, yesNo) {
    document.getElementById('box-title').textContent = title;
    document.getElementById('box-text').textContent = text;
    const menu = document.getElementById('box-buttons');
    menu.textContent = '';
    boxButtons = (yesNo ? [['Yes', 6], ['No', 7]] : [['OK', 1]]).map(([label, answer]) => {
      const button = document.createElement('button');
      button.textContent = label;
      button.addEventListener('click', () => answerBox(answer));
      menu.appendChild(button);
      return button;
    });
    box.showModal();
    boxButtons[0].focus();
  }
  box.addEventListener('cancel', (e) => {
    e.preventDefault();
    answerBox(boxButtons.length === 2 ? 7 : 1);
  });
  box.addEventListener('keydown', (e) => {
    const focused = boxButtons.indexOf(document.activeElement);
    const key = e.key.toLowerCase();
    if (boxButtons.length === 2 && (key === 'y' || key === 'n')) {
      answerBox(key === 'y' ? 6 : 7);
    } else if (['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(e.key)) {
      boxButtons[(Math.max(focused, 0) + 1) % boxButtons.length].focus();
    } else {
      return;
    }
    e.preventDefault();
  });

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    page.downloads.push(name);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else canvas.requestFullscreen().catch(() => {});
  }

  function finish(code) {
    program = null;
    current = null;
    page.running = false;
    showPendingReport();
    if (startWhenEnded) {
      startWhenEnded = false;
      start();
      return;
    }
    page.exitCode = code;
    ended.hidden = false;
    fit();
    restart.focus();
  }

  // The program's end stops the runtime by throwing an ExitStatus out of the call that ended it
  // (the thread that asked waits for it until it is ended). onExit has heard of the end, so
  // that throw is no error of the page's: it is marked handled and the console stays clean.
  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  function start() {
    ended.hidden = true;
    fit();
    page.exitCode = null;
    page.starts++;
    pasted = [];
    pressedAs.clear();
    keys.focus();
    const module = {
      canvas,
      hxDownload: download,
      hxShowBox: showBox,
      hxFullScreen: toggleFullScreen,
      print: (line) => page.log.push(line),
      printErr: (line) => page.log.push(line),
      onExit: finish,
    };
    current = module;
    createHeliox4(module).then(() => {
      if (current !== module) return;  // it ended before it had loaded
      program = module;
      page.running = true;
      drawFrames(module);
    });
  }
  restart.addEventListener('click', start);
  start();
})();
