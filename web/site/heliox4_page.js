// SPDX-License-Identifier: GPL-2.0-or-later
// The page around heliox4: the canvas that shows its frames, the keys and pastes it types, the
// dialog that answers its boxes, the printed pages it downloads (with a line while one waits to
// go out) and the end with its restart.
// window.heliox4Page holds what the page has seen (frames drawn, downloads, the exit code).
'use strict';
(() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const ended = document.getElementById('ended');
  const report = document.getElementById('report');
  const reportText = document.getElementById('report-text');
  const restart = document.getElementById('restart');
  const box = document.getElementById('box');
  const frameWidth = 640, frameHeight = 400;

  const page = {
    firstFrameAt: 0, framesDrawn: 0, lastFrameAt: 0, lastKeyAt: 0, keyToFrame: [],
    downloads: [], log: [], exitCode: null, starts: 0, running: false,
  };
  window.heliox4Page = page;

  // Threads share memory only in a cross-origin isolated page: without it, say what the server
  // must send and start nothing.
  if (!window.crossOriginIsolated) {
    document.getElementById('isolation').hidden = false;
    canvas.hidden = true;
    return;
  }

  // The frame scaled by the largest whole step of device pixels that fits, so every frame pixel
  // is a square of screen pixels.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = (ended.hidden ? 0 : ended.offsetHeight + 24) + (report.hidden ? 0 : report.offsetHeight + 24);
    const step = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / frameWidth,
                                                 (window.innerHeight - room) * ratio / frameHeight)));
    canvas.style.width = (frameWidth * step / ratio) + 'px';
    canvas.style.height = (frameHeight * step / ratio) + 'px';
  }
  window.addEventListener('resize', fit);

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
    e.preventDefault();
    noteLocks(e);
    if (e.key === 'CapsLock' || e.key === 'NumLock') return;  // they reach the program as toggles
    const code = keyCodeOf(e);
    if (code < 0) return;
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
  document.addEventListener('compositionend', (e) => { if (program && e.data) typeText(e.data); });
  document.addEventListener('paste', (e) => {
    if (!program || box.open) return;
    e.preventDefault();
    typeText(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
  });
  canvas.addEventListener('blur', () => { if (program && !box.open) setTimeout(() => canvas.focus(), 0); });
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
    canvas.focus();
  });

  // While a printed page waits for its ten idle seconds, the line under the screen says when it
  // goes out.
  let reportSeconds = -1;
  function showPendingReport() {
    const left = program ? program._heliox_report_pending() : -1;
    const seconds = left < 0 ? -1 : Math.ceil(left);
    if (seconds === reportSeconds) return;
    reportSeconds = seconds;
    if (seconds >= 0) reportText.textContent = `Informe pendiente: se descarga en ${seconds} s.`;
    if (report.hidden !== (seconds < 0)) {
      report.hidden = seconds < 0;
      fit();
    }
  }

  // The page draws only when a new frame has arrived: it sleeps on the word the program's
  // composer changes with every frame (Atomics.waitAsync), and otherwise wakes once a second for
  // the pending report's line. Nothing asks the browser for animation frames, so an unchanged
  // screen costs it no painting, and a frame puts only the rows that changed.
  const idleTurnMs = 1000;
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
    const now = performance.now();
    if (!page.firstFrameAt) page.firstFrameAt = now;
    if (page.lastKeyAt) page.keyToFrame.push(now - page.lastKeyAt);
    page.lastKeyAt = 0;
    page.lastFrameAt = now;
    page.framesDrawn++;
  }
  function drawFrames(running) {
    const signal = running._heliox_frame_signal() >> 2;
    const turn = () => {
      if (program !== running) return;
      // Read before drawing, so that a frame made meanwhile ends the wait at once.
      const seen = Atomics.load(running.HEAP32, signal);
      draw(running);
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
    canvas.focus();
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

  function start() {
    ended.hidden = true;
    fit();
    page.exitCode = null;
    page.starts++;
    pasted = [];
    pressedAs.clear();
    canvas.focus();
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
