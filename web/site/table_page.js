// SPDX-License-Identifier: GPL-2.0-or-later
// The table page: the form's values made into heliox4-table's own arguments, run by the table's
// code compiled to WebAssembly (heliox4_table.js), and its answer shown: the site and the
// reader's notes (its standard error), the months and the year as a table, the charts as the
// table code draws them in SVG, the best plane of a sweep, and the outputs to download. A refused
// value or file is named next to its field in the command line's words, and the last good answer
// stays. window.heliox4TablePage holds what the page has done, for tests and figures.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
                  'September', 'October', 'November', 'December'];

  // The options the page offers, as heliox4-table names them. modes: where the option applies
  // ('weather' with a file, 'model' without); swept: left out of the best plane's sweep, which
  // gives it; needs: given only with that option; file: a file may be chosen for the value (its
  // name becomes the value, the file is put where the table code reads it). An option is given
  // only when not blank, or (with omit) when not the command line's default.
  const options = [
    {name: 'latitude', set: 'model-set', label: 'Latitude', unit: 'degrees, negative in the south',
     value: '40.4', modes: ['model'], inputmode: 'decimal'},
    {name: 'kt', set: 'model-set', label: 'Clearness index KT',
     unit: 'one value, or twelve separated by commas (January first)',
     value: '0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44', modes: ['model']},
    {name: 'slope', set: 'plane-set', label: 'Slope', unit: 'degrees from the horizontal', value: '30',
     swept: true, inputmode: 'decimal'},
    {name: 'azimuth', set: 'plane-set', label: 'Azimuth', unit: 'degrees: 0 south, 90 west, -90 east, 180 north',
     value: '0', swept: true, inputmode: 'decimal'},
    {name: 'reflectance', set: 'plane-set', label: 'Ground reflectance', unit: 'albedo, 0.2 is usual',
     value: '0.2', inputmode: 'decimal'},
    {name: 'month', set: 'plane-set', label: 'Period', choices: [['', 'the whole year']].concat(
      months.map((m, i) => [String(i + 1), m + ' only'])), value: ''},
    {name: 'diffuse', set: 'sky-set', label: 'Diffuse split of the global',
     choices: [['orgill-hollands', "Orgill & Hollands, the day model's (default)"], ['erbs', 'Erbs, Klein & Duffie'],
               ['measured', "the file's own diffuse and beam normal"]],
     value: 'orgill-hollands', omit: 'orgill-hollands', modes: ['weather']},
    {name: 'sky', set: 'sky-set', label: 'Sky model of the diffuse on the plane',
     choices: [['isotropic', 'isotropic, Liu & Jordan (default)'], ['haydavies', 'Hay & Davies'], ['perez', 'Perez']],
     value: 'isotropic', omit: 'isotropic', modes: ['weather']},
    {name: 'horizon', set: 'sky-set', label: 'Horizon',
     unit: 'elevations in degrees at equal steps clockwise from north, comma-separated, or a horizon file chosen below; blank for none',
     value: '', modes: ['weather'], file: 'horizon CSV or JSON (PVGIS\'s, or horizon_azimuth,horizon_elevation)'},
    {name: 'time-shift', set: 'sky-set', label: 'Time shift', unit: 'hours, -24 to 24; blank for none',
     value: '', modes: ['weather'], inputmode: 'decimal'},
    {name: 'pv', set: 'pv-set', label: 'PV system size', unit: 'kWp, above 0; blank for no PV system',
     value: '', modes: ['weather'], inputmode: 'decimal'},
    {name: 'pv-mount', set: 'pv-set', label: 'Mounting',
     choices: [['open-rack', 'open rack, glass/polymer (default)'], ['open-rack-glass', 'open rack, glass/glass'],
               ['close-roof', 'close to the roof, glass/glass'], ['insulated-back', 'insulated back']],
     value: 'open-rack', omit: 'open-rack', modes: ['weather'], needs: 'pv'},
    {name: 'pv-gamma', set: 'pv-set', label: 'Temperature coefficient', unit: '%/°C, -2 to 0',
     value: '-0.37', omit: '-0.37', modes: ['weather'], needs: 'pv', inputmode: 'decimal'},
    {name: 'pv-losses', set: 'pv-set', label: 'System losses', unit: '%, 0 to 99',
     value: '14.08', omit: '14.08', modes: ['weather'], needs: 'pv', inputmode: 'decimal'},
    {name: 'pv-dc-ac', set: 'pv-set', label: 'DC to AC ratio', unit: "DC nameplate over the inverter's AC rating, 0.5 to 3",
     value: '1.2', omit: '1.2', modes: ['weather'], needs: 'pv', inputmode: 'decimal'},
  ];
  // Further options of heliox4-table join the form by being added to the list above.
  window.heliox4TableOptions = options;

  const page = {
    ready: false, runs: 0, answers: 0, refusals: 0, lastAnswerAt: 0, lastSweepAt: 0,
    dropAt: 0, answerAfterDrop: null, sweepMs: null, csv: '', json: '', sweepCsv: '',
    charts: {}, file: null, mode: 'model', lastError: '',
  };
  window.heliox4TablePage = page;

  let table = null;          // the module once loaded
  let stderr = [];           // its standard error during a run
  let file = null;           // the weather file in use: {name, bytes}
  let fileInModule = null;   // the file the module's file system holds now
  let pending = 0;           // the timer of the next run
  let sweepTimer = 0;
  const extraFiles = new Map();  // files chosen for an option's value, by the name given
  let filesChosen = 0;       // counts the choices of such files: a new one may keep its name
  let swept = null;          // what the last sweep ran on: {key, weather}

  // The form, made from the list.
  for (const o of options) {
    const div = document.createElement('div');
    div.className = 'field';
    div.dataset.option = o.name;
    const label = document.createElement('label');
    label.htmlFor = 'f-' + o.name;
    label.textContent = o.label + ' ';
    if (o.unit) {
      const unit = document.createElement('span');
      unit.className = 'unit';
      unit.textContent = '(' + o.unit + ')';
      label.append(unit);
    }
    let field;
    if (o.choices) {
      field = document.createElement('select');
      for (const [value, text] of o.choices) field.add(new Option(text, value, false, value === o.value));
    } else {
      field = document.createElement('input');
      field.type = 'text';
      field.value = o.value;
      field.autocomplete = 'off';
      field.spellcheck = false;
      if (o.inputmode) field.inputMode = o.inputmode;
    }
    field.id = 'f-' + o.name;
    field.name = o.name;
    field.setAttribute('aria-describedby', 'm-' + o.name);
    const message = document.createElement('p');
    message.className = 'msg';
    message.id = 'm-' + o.name;
    message.setAttribute('aria-live', 'polite');
    div.append(label, field, message);
    if (o.file) {
      const fileLabel = document.createElement('label');
      fileLabel.htmlFor = 'f-' + o.name + '-file';
      fileLabel.textContent = o.label + ' file ';
      const unit = document.createElement('span');
      unit.className = 'unit';
      unit.textContent = '(' + o.file + ')';
      fileLabel.append(unit);
      const chooser = document.createElement('input');
      chooser.type = 'file';
      chooser.id = 'f-' + o.name + '-file';
      chooser.setAttribute('aria-describedby', 'm-' + o.name);
      chooser.addEventListener('change', async () => {
        if (!chooser.files.length) return;
        const f = chooser.files[0];
        extraFiles.set(moduleName(f.name), new Uint8Array(await f.arrayBuffer()));
        field.value = moduleName(f.name);
        filesChosen++;
        schedule();
      });
      div.append(fileLabel, chooser);
    }
    $(o.set).append(div);
    field.addEventListener('input', schedule);
    field.addEventListener('change', schedule);
  }

  const mode = () => (file ? 'weather' : 'model');
  const applies = (o, m = mode()) => !o.modes || o.modes.includes(m);

  function showMode() {
    for (const o of options) {
      const div = document.querySelector(`.field[data-option="${o.name}"]`);
      div.hidden = !applies(o);
    }
    $('model-set').hidden = mode() === 'weather';
    for (const set of ['sky-set', 'pv-set']) {
      $(set).hidden = ![...$(set).querySelectorAll('.field')].some((d) => !d.hidden);
    }
    $('forget').hidden = !file;
    $('weather-now').textContent = file
      ? `In use: ${file.name} (${file.bytes.length.toLocaleString('en')} bytes, read here, not sent).`
      : 'No file: the year of the day model, from a latitude and the monthly KTs.';
    page.mode = mode();
  }

  // heliox4-table's arguments for the form: the year on the plane, or (sweep) the grid of planes.
  function argumentsFor(sweep, json, weatherName) {
    const args = weatherName ? ['--weather', weatherName] : ['--year'];
    for (const o of options) {
      if (!applies(o, weatherName ? 'weather' : 'model') || (sweep && o.swept)) continue;
      if (o.needs && $('f-' + o.needs).value.trim() === '') continue;
      const value = $('f-' + o.name).value.trim();
      if (value === '' && o.value === '') continue;
      if (o.omit !== undefined && value === o.omit) continue;
      args.push('--' + o.name, value);
    }
    if (sweep) args.push('--sweep', 'slope=0:90:5,azimuth=-90:90:15');
    if (json) args.push('--json');
    return args;
  }

  const shellWord = (w) => (/^[A-Za-z0-9_.,:=\/+-]+$/.test(w) ? w : "'" + w.replace(/'/g, "'\\''") + "'");
  const commandLine = (args) => 'heliox4-table ' + args.map(shellWord).join(' ');

  // The file the module reads: written into its memory file system under its own name.
  const moduleName = (name) => name.replace(/[\/\x00-\x1f]/g, '_').replace(/^(-|\.{1,2}$)/, '_$1') || 'weather';
  function putFile(f) {
    if (fileInModule === f) return;
    if (fileInModule) {
      try { table.FS.unlink('/' + moduleName(fileInModule.name)); } catch (e) { /* already gone */ }
    }
    table.FS.writeFile('/' + moduleName(f.name), f.bytes);
    fileInModule = f;
  }

  // One run of heliox4-table: its answer with the standard error it wrote.
  function run(args, weather) {
    if (weather) putFile(weather);
    for (const [name, bytes] of extraFiles) {
      if (args.includes(name)) table.FS.writeFile('/' + name, bytes);
    }
    stderr = [];
    // The sweep runs on this one thread: the page has no others.
    const argv = args.includes('--sweep') ? args.concat(['--threads', '1']) : args;
    page.lastArgs = args;
    const answer = JSON.parse(table.ccall('tablePageRun', 'string', ['string'], [argv.join('\n')]));
    answer.stderr = stderr;
    page.runs++;
    return answer;
  }

  // Where a refusal belongs: the field of the option it names, else the file, else the status.
  function fieldOf(message) {
    for (const m of message.matchAll(/--([a-z-]+)/g)) {
      if (m[1] === 'weather') return 'weather';
      if (options.some((o) => o.name === m[1])) return m[1];
    }
    return null;
  }

  function clearMessages() {
    for (const o of options) setMessage(o.name, '');
  }

  function setMessage(name, text) {
    const message = $('m-' + name);
    if (!message) return;
    message.textContent = text;
    const field = $('f-' + name);
    if (text) field.setAttribute('aria-invalid', 'true'); else field.removeAttribute('aria-invalid');
  }

  const withoutTool = (line) => line.replace(/^heliox4-table: /, '');

  // A refusal in words next to its field; the last good answer stays on the page.
  function refuse(answer, candidate) {
    page.refusals++;
    const text = answer.error || answer.stderr.map(withoutTool).join(' ') || `status ${answer.status}`;
    page.lastError = text;
    // A refused option names itself; anything else came from reading the file.
    const where = answer.error ? fieldOf(text) : 'weather';
    if (where) setMessage(where, text);
    $('status').textContent = (where ? '' : text + ' ') + (where === 'weather' && candidate
      ? 'That file could not be used; the answer below is still the last good one.'
      : 'The answer below is still the last good one.');
  }

  function download(container, name, type, text, label) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], {type}));
    a.download = name;
    a.textContent = label;
    container.append(a);
  }

  function clearDownloads(container) {
    for (const a of container.querySelectorAll('a')) URL.revokeObjectURL(a.href);
    container.textContent = '';
  }

  function showChart(id, svg, name, caption) {
    const figure = $(id);
    clearDownloads(figure);  // the last chart's download link is let go before the new one
    figure.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, '');
    const svgElement = figure.querySelector('svg');
    if (svgElement) svgElement.setAttribute('aria-label', caption);
    const figcaption = document.createElement('figcaption');
    figcaption.textContent = caption + ' ';
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
    a.download = name;
    a.textContent = 'Download this chart (SVG)';
    figcaption.append(a);
    figure.append(figcaption);
    page.charts[id] = svg;
  }

  const units = {
    direct: 'Direct (Wh/m²)', diffuse: 'Diffuse (Wh/m²)', reflected: 'Reflected (Wh/m²)',
    total: 'Total (Wh/m²)', mj: 'Total (MJ/m²)', mean_daily_mj: 'Mean daily (MJ/m²/day)',
    kwh: 'Total (kWh/m²)', missing: 'Daylight hours missing', incomplete: 'Incomplete (over 10% missing)',
    ac_kwh: 'AC energy (kWh)', specific_yield: 'Specific yield (kWh/kWp)', performance_ratio: 'Performance ratio',
  };

  // The month and year rows of the CSV, as written, in a real table.
  function showTable(csv) {
    const lines = csv.trim().split('\n');
    const header = lines[0].split(',');
    const columns = header.map((h, i) => [h, i]).filter(([h]) => !['period', 'month', 'day'].includes(h));
    const thead = $('months').tHead;
    const tbody = $('months').tBodies[0];
    thead.textContent = '';
    tbody.textContent = '';
    const headRow = thead.insertRow();
    const corner = document.createElement('th');
    corner.scope = 'col';
    corner.textContent = 'Period';
    headRow.append(corner);
    for (const [h] of columns) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = units[h] || h;
      headRow.append(th);
    }
    for (const line of lines.slice(1)) {
      const cells = line.split(',');
      if (cells[0] !== 'month' && cells[0] !== 'year') continue;
      const row = tbody.insertRow();
      if (cells[0] === 'year') row.className = 'year';
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = cells[0] === 'year' ? 'The year' : months[Number(cells[1]) - 1];
      row.append(th);
      for (const [, i] of columns) row.insertCell().textContent = cells[i] === undefined ? '' : cells[i];
    }
    $('months-caption').textContent = file
      ? `Sums on the plane from ${file.name}: each month and the year`
      : 'Sums on the plane from the day model: each month and the year';
  }

  function showSite(json, notes) {
    const site = $('site');
    site.textContent = '';
    let inputs = {};
    try { inputs = JSON.parse(json).inputs || {}; } catch (e) { inputs = {}; }
    const rows = file
      ? [['File', file.name], ['Format', inputs.weather], ['Latitude', inputs.latitude + '°'],
         ['Longitude', inputs.longitude + '°'], ['Elevation', inputs.elevation + ' m'],
         ['Time zone', 'UTC' + (inputs.time_zone >= 0 ? '+' : '') + inputs.time_zone + ' h']]
      : [['Model', 'the day model, 30-day months'], ['Latitude', inputs.latitude + '°'],
         ['KT by month', Array.isArray(inputs.kt) ? inputs.kt.join(', ') : String(inputs.kt)]];
    for (const [name, value] of rows) {
      const dt = document.createElement('dt');
      dt.textContent = name;
      const dd = document.createElement('dd');
      dd.textContent = value;
      site.append(dt, dd);
    }
    const list = $('notes');
    list.textContent = '';
    for (const line of notes.length ? notes : [file ? 'The reader noted nothing: no hours missing.' : 'No notes.']) {
      const li = document.createElement('li');
      li.textContent = withoutTool(line);
      list.append(li);
    }
  }

  // The year on the plane: the table, then the JSON, site and notes, then the sweep.
  function answer(candidate) {
    if (!table) return;
    const weather = candidate || file;
    const name = weather ? moduleName(weather.name) : null;
    const args = argumentsFor(false, false, name);
    const csv = run(args, weather);
    if ((csv.status !== 0 && csv.status !== 3) || !csv.output) {
      refuse(csv, candidate);
      return false;
    }
    if (candidate) {
      file = candidate;
      page.file = file.name;
      showMode();
    }
    clearMessages();
    setMessage('weather', '');
    $('status').textContent = csv.status === 3 ? withoutTool(
      'the output holds numbers that are not finite (inf or nan in CSV, null in JSON)') : '';
    page.csv = csv.output;
    showTable(csv.output);
    const notes = csv.stderr;
    clearDownloads($('downloads'));
    download($('downloads'), 'heliox4-table.csv', 'text/csv', csv.output, 'Download the CSV');
    $('command').textContent = commandLine(args);
    showChart('year-chart', csv.chart, 'heliox4-table-year.svg',
              'The daily totals on the plane over the period, with the monthly means.');
    page.answers++;
    page.lastAnswerAt = performance.now();
    if (candidate && page.dropAt) page.answerAfterDrop = page.lastAnswerAt - page.dropAt;
    // The JSON download and the best plane follow once the table is on the screen.
    clearTimeout(sweepTimer);
    sweepTimer = setTimeout(() => {
      const json = run(argumentsFor(false, true, name), weather);
      if (json.status === 0) {
        page.json = json.output;
        download($('downloads'), 'heliox4-table.json', 'application/json', json.output, 'Download the JSON');
      }
      showSite(json.output || '', notes);
      sweep(weather, name);
    }, 0);
    return true;
  }

  function sweep(weather, name) {
    const started = performance.now();
    const args = argumentsFor(true, false, name);
    // An edit the grid does not read (its own slope and azimuth) leaves the sweep as it stands.
    const key = JSON.stringify(args) + ' ' + filesChosen;
    if (swept && swept.key === key && swept.weather === weather) return;
    swept = {key, weather};
    const result = run(args, weather);
    clearDownloads($('sweep-downloads'));
    if (result.status !== 0 || !result.map) {
      $('best').textContent = 'The sweep was refused: ' + (result.error || result.stderr.map(withoutTool).join(' '));
      return;
    }
    page.sweepCsv = result.output;
    // The best plane as --best names it: the command line's own choice (bestPoint) and digits,
    // the grid's own row for it.
    const lines = result.output.trim().split('\n');
    const header = lines[0].split(',');
    const row = typeof result.best === 'number' ? lines[result.best + 1].split(',') : null;
    const period = $('f-month').value ? months[Number($('f-month').value) - 1] : 'the year';
    page.sweepMs = performance.now() - started;  // the grid and its best, as the page shows them
    const extra = row ? header.slice(4).map((h, i) => `${h} ${row[i + 4]}`).join(', ') : '';
    $('best').textContent = row
      ? `Best plane: slope ${row[0]}°, azimuth ${row[1]}°, with ${row[2]} MJ/m² (${row[3]} kWh/m²) in ${period}` +
        (extra ? ` (${extra}).` : '.')
      : '';
    showChart('map-chart', result.map, 'heliox4-table-best-plane-map.svg',
              'The total on every plane of the grid, slope up and azimuth across; the best plane marked.');
    showChart('sweep-chart', result.chart, 'heliox4-table-sweep.svg',
              'The total against slope, a line per azimuth.');
    download($('sweep-downloads'), 'heliox4-table-sweep.csv', 'text/csv', result.output, 'Download the sweep (CSV)');
    $('sweep-command').textContent = commandLine(args);
    page.lastSweepAt = performance.now();
  }

  function schedule() {
    clearTimeout(pending);
    pending = setTimeout(() => answer(null), 120);
  }

  async function takeFile(f) {
    page.dropAt = performance.now();
    page.answerAfterDrop = null;
    const bytes = new Uint8Array(await f.arrayBuffer());
    answer({name: f.name, bytes});
  }

  $('f-weather').addEventListener('change', (e) => {
    if (e.target.files.length) takeFile(e.target.files[0]);
  });
  $('forget').addEventListener('click', () => {
    file = null;
    page.file = null;
    $('f-weather').value = '';
    setMessage('weather', '');
    showMode();
    answer(null);
    $('f-weather').focus();
  });
  // A file dropped anywhere on the page is taken, never opened by the browser in its place.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    $('drop').classList.add('over');
  });
  document.addEventListener('dragleave', () => $('drop').classList.remove('over'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    $('drop').classList.remove('over');
    if (e.dataTransfer && e.dataTransfer.files.length) takeFile(e.dataTransfer.files[0]);
  });

  showMode();
  $('status').textContent = 'Loading the table code...';
  createHelioxTable({printErr: (line) => stderr.push(line), print: (line) => stderr.push(line)}).then((module) => {
    table = module;
    page.ready = true;
    $('status').textContent = '';
    answer(null);
  }, (error) => {
    $('status').textContent = 'The table code could not be loaded: ' + error;
  });
})();
