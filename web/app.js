// The operator's page: state from /api/state, changes from /api/events, trend from /api/trend,
// commands through POST /api/write with the token the operator gives.
'use strict';

const kLamps = [
  ['running', 'RUN'], ['forward', 'FWD'], ['reverse', 'REV'], ['at_frequency', 'SU'],
  ['overload', 'OL'], ['power_failure', 'IPF'], ['frequency_detect', 'FU'], ['alarm_output', 'ALM'],
];
const kModes = {0: 'computer link', 1: 'external', 2: 'PU'};
const kTrendPoints = ['frequency', 'current', 'voltage'];
const kSpanMs = 10 * 60 * 1000;

const page = {
  token: '',
  devices: new Map(),  // entry -> device JSON
  panels: new Map(),   // entry -> panel element
  series: new Map(),   // "channel/tag" -> {label, points: [[ms, value]], shown}
  chart: null,
  events: null,
};
window.korvadine = page;

function el(selector, root) { return (root || document).querySelector(selector); }

function number(value, digits) {
  return value === null || value === undefined ? '–' : Number(value).toFixed(digits);
}

function alarmText(alarm) {
  if (!alarm) return '–';
  return alarm.code === 0 ? 'none' : alarm.text;
}

function countersText(counters) {
  const names = ['requests', 'good', 'time-outs', 'NAKs', 'retries'];
  return names.filter((n) => n in counters).map((n) => `${n} ${counters[n]}`).join(', ') || '–';
}

function makePanel(device) {
  const panel = document.importNode(el('#panel').content, true).firstElementChild;
  panel.dataset.entry = device.entry;
  panel.id = `inverter-${device.entry}`;
  el('.name', panel).textContent = `Inverter ${device.entry}`;
  el('.kind', panel).textContent = `${device.type}, station ${device.station}, ${device.name}`;
  const lamps = el('.lamps', panel);
  for (const [key, label] of kLamps) {
    const lamp = document.createElement('span');
    lamp.className = 'lamp' + (key === 'alarm_output' ? ' alarm' : '');
    lamp.dataset.point = key;
    lamp.textContent = label;
    lamps.append(lamp);
  }
  const entry = device.entry;
  el('.do-set', panel).addEventListener('click', () => {
    const hz = Number(el('.set-frequency', panel).value);
    command(entry, 'set_frequency', hz, `Set inverter ${entry}'s frequency to ${hz.toFixed(2)} Hz?`);
  });
  el('.do-forward', panel).addEventListener('click', () =>
    command(entry, 'run', 2, `Run inverter ${entry} forward?`));
  el('.do-reverse', panel).addEventListener('click', () =>
    command(entry, 'run', 4, `Run inverter ${entry} in reverse?`));
  el('.do-stop', panel).addEventListener('click', () =>
    command(entry, 'run', 0, `Stop inverter ${entry}?`));
  el('.do-mode', panel).addEventListener('click', () => {
    const mode = Number(el('.set-mode', panel).value);
    command(entry, 'operation_mode', mode, `Switch inverter ${entry} to ${kModes[mode]} operation?`);
  });
  el('#panels').append(panel);
  return panel;
}

function showDevice(device) {
  page.devices.set(device.entry, device);
  const panel = page.panels.get(device.entry) || makePanel(device);
  page.panels.set(device.entry, panel);
  const values = device.values || {};
  panel.classList.toggle('offline', device.link === false);
  panel.classList.toggle('unknown', device.link === null);
  el('.link', panel).textContent =
    device.link === true ? 'answering' : device.link === false ? 'not answering' : 'not polled yet';
  el('.reason', panel).textContent = device.link === true ? '' : device.reason;
  for (const value of panel.querySelectorAll('.values .v')) {
    const point = values[value.dataset.point];
    const digits = value.dataset.point === 'voltage' ? 1 : 2;
    value.textContent = point ? number(point.value, digits) : '–';
    value.title = point ? point.qualityText : '';
  }
  for (const lamp of panel.querySelectorAll('.lamp')) {
    const point = values[lamp.dataset.point];
    lamp.classList.toggle('on', !!point && point.value === 1);
  }
  const mode = values.mode;
  el('.mode', panel).textContent =
      mode && mode.value !== null ? `${mode.value} · ${kModes[mode.value] || '?'}` : '–';
  el('.alarm-latest', panel).textContent = alarmText(device.alarms.latest);
  el('.alarm-previous', panel).textContent = alarmText(device.alarms.previous);
  el('.counters', panel).textContent = countersText(device.counters || {});
}

function showChannels(channels) {
  el('#lines').textContent = channels.map((c) =>
    `${c.name}: ${c.port} ${c.line}, line ${c.lineUp ? 'up' : 'down'}, scans ${c.scans}`).join(' · ');
}

// The trend's series: output frequency, current and voltage of every inverter.
function setUpSeries(devices) {
  const box = el('#series');
  for (const device of devices) {
    for (const key of kTrendPoints) {
      const id = `${device.channel}/gw.${device.entry}.${key}`;
      if (page.series.has(id)) continue;
      const unit = key === 'frequency' ? 'Hz' : key === 'current' ? 'A' : 'V';
      const series = {label: `inverter ${device.entry} ${key} (${unit})`, points: [],
                      shown: key === 'frequency', channel: device.channel,
                      tag: `gw.${device.entry}.${key}`};
      page.series.set(id, series);
      const label = document.createElement('label');
      const box1 = document.createElement('input');
      box1.type = 'checkbox';
      box1.checked = series.shown;
      box1.dataset.series = id;
      box1.addEventListener('change', () => { series.shown = box1.checked; drawTrend(); });
      label.append(box1, ' ' + series.label);
      box.append(label);
      loadTrend(id, series);
    }
  }
}

async function loadTrend(id, series) {
  try {
    const answer = await fetch(`/api/trend?channel=${series.channel}&tag=${encodeURIComponent(series.tag)}`);
    if (!answer.ok) return;
    const body = await answer.json();
    const last = series.points.length ? series.points[0][0] : Infinity;
    series.points = body.points.filter((p) => p[0] < last).concat(series.points);
    drawTrend();
  } catch (e) { /* the live events fill it */ }
}

function addTrendPoints(tags) {
  let added = false;
  for (const tag of tags) {
    const series = page.series.get(`${tag.channel}/${tag.name}`);
    if (!series || tag.quality !== 0 || tag.value === null) continue;
    const points = series.points;
    if (points.length && points[points.length - 1][0] >= tag.time) continue;
    points.push([tag.time, tag.value]);
    while (points.length && points[0][0] < tag.time - kSpanMs) points.shift();
    added = true;
  }
  if (added) drawTrend();
}

function drawTrend() {
  const shown = [...page.series.values()].filter((s) => s.shown);
  const rows = [];
  shown.forEach((series, column) => {
    for (const [ms, value] of series.points) {
      const row = [new Date(ms)].concat(shown.map(() => null));
      row[column + 1] = value;
      rows.push(row);
    }
  });
  rows.sort((a, b) => a[0] - b[0]);
  if (!rows.length) rows.push([new Date()].concat(shown.map(() => null)));
  const options = {file: rows, labels: ['time'].concat(shown.map((s) => s.label)),
                   connectSeparatedPoints: true, legend: 'always', labelsDiv: el('#trend-legend'),
                   drawPoints: false, strokeWidth: 2, axes: {x: {axisLabelWidth: 70}}};
  if (!shown.length) { options.labels = ['time', '–']; options.file = [[new Date(), null]]; }
  if (page.chart) {
    page.chart.updateOptions(options);
  } else {
    page.chart = new Dygraph(el('#trend'), options.file, options);
    // The chart keeps its canvas size until told: at a phone's turn or a narrower window.
    new ResizeObserver(() => page.chart.resize()).observe(el('#trend-box'));
  }
}

// The last point of a series as the chart draws it: [ms, value].
page.lastPoint = (channel, tag) => {
  const series = page.series.get(`${channel}/${tag}`);
  if (!series || !series.shown || !page.chart) return null;
  const column = page.chart.getLabels().indexOf(series.label);
  for (let row = page.chart.numRows() - 1; row >= 0 && column > 0; --row) {
    const value = page.chart.getValue(row, column);
    if (value !== null && !Number.isNaN(value)) return [page.chart.getValue(row, 0), value];
  }
  return null;
};

function showState(state) {
  el('#gateway').textContent = state.gateway;
  showChannels(state.channels);
  for (const device of state.devices) showDevice(device);
  setUpSeries(state.devices);
  addTrendPoints(state.tags);
}

function showChanges(changes) {
  for (const device of changes.devices) showDevice(device);
  if (changes.channels.length) showChannels(changes.channels);
  addTrendPoints(changes.tags);
}

function follow() {
  const events = new EventSource('/api/events');
  page.events = events;
  const live = el('#live');
  events.addEventListener('open', () => { live.textContent = 'live'; live.classList.remove('down'); });
  events.addEventListener('error', () => { live.textContent = 'reconnecting'; live.classList.add('down'); });
  events.addEventListener('state', (e) => showState(JSON.parse(e.data)));
  events.addEventListener('scan', (e) => showChanges(JSON.parse(e.data)));
}

function confirmed(text) {
  return new Promise((resolve) => {
    const box = el('#confirm');
    el('#confirm-text').textContent = text;
    box.hidden = false;
    const done = (answer) => {
      box.hidden = true;
      el('#confirm-yes').onclick = null;
      el('#confirm-no').onclick = null;
      resolve(answer);
    };
    el('#confirm-yes').onclick = () => done(true);
    el('#confirm-no').onclick = () => done(false);
    el('#confirm-yes').focus();
  });
}

function outcomeText(status, body) {
  if (status === 401) return 'refused: this needs the gateway\'s token';
  if (body.error) return `refused: ${body.error}`;
  const text = body.message && body.message !== body.result ? body.message : '';
  return text.startsWith(body.result) ? text : body.result + (text ? `: ${text}` : '');
}

async function command(entry, point, value, question) {
  const outcome = el('.outcome', page.panels.get(entry));
  if (!(await confirmed(question))) return;
  outcome.className = 'outcome';
  outcome.textContent = 'sent, waiting for the inverter…';
  const headers = {'Content-Type': 'application/json'};
  if (page.token) headers.Authorization = `Bearer ${page.token}`;
  try {
    const answer = await fetch('/api/write', {method: 'POST', headers,
                                              body: JSON.stringify({entry, point, value})});
    const body = await answer.json();
    outcome.textContent = outcomeText(answer.status, body);
    outcome.classList.add(body.acknowledged ? 'ok' : 'bad');
  } catch (e) {
    outcome.textContent = `failed: no answer from the gateway (${e.message})`;
    outcome.classList.add('bad');
  }
}

el('#token-form').addEventListener('submit', (e) => {
  e.preventDefault();
  page.token = el('#token').value;
  el('#token').value = '';
  el('#token-state').textContent = page.token ? 'given' : 'none';
});

fetch('/api/state').then((r) => r.json()).then(showState).catch(() => {}).finally(follow);
