// Reads a submission file with the independent Cabrillo library installed by
// `make test` and prints, as JSON, what a contest sponsor's reader sees: the
// header values, and for each contact line the frequency, mode, date and time
// (read by the library at their standard columns) and the calls, reports and
// exchanges (the line's whitespace-separated fields after the time).
//
// Usage: node read_cabrillo.js <folder holding node_modules> <file>
'use strict';

const fs = require('fs');
const path = require('path');

const [moduleRoot, file] = process.argv.slice(2);
const cabrillo = require(path.resolve(moduleRoot, 'node_modules', 'cabrillo'));

const text = fs.readFileSync(file, 'utf8');
const parsed = cabrillo.cabrilloToObject(text, {});
const clean = (v) => (typeof v === 'string' ? v.trim() : v);

const header = {};
for (const [key, value] of Object.entries(parsed)) {
  if (key !== 'QSO' && key !== 'SOAPBOX') header[key] = clean(value);
}
header.SOAPBOX = (parsed.SOAPBOX || []).map((s) => clean(s.SOAPBOX));

const qsoLines = text.split('\n').filter((l) => l.startsWith('QSO:'));
const qsos = (parsed.QSO || []).map((q, i) => ({
  freq: q.freq,
  mode: q.mo,
  date: q.date,
  time: q.time,
  fields: qsoLines[i].trim().split(/\s+/).slice(5),
}));

process.stdout.write(JSON.stringify({ header, qsos }));
