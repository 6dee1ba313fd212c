// Reads an ADIF file with the independent ADIF parser installed by
// `make test` and prints, as JSON, what another logging program's import
// sees: the header text and, for each record, its fields by name (in capitals)
// with their values.
//
// ADIF counts field lengths in bytes, so the parser is given the file one
// character per byte, and the values it cuts out are turned back into UTF-8.
//
// Usage: node read_adif.js <folder holding node_modules> <file>
'use strict';

const fs = require('fs');
const path = require('path');

const [moduleRoot, file] = process.argv.slice(2);
const { AdifParser } = require(path.resolve(moduleRoot, 'node_modules', 'adif-parser-ts'));

const bytes = fs.readFileSync(file).toString('latin1');
const parsed = AdifParser.parseAdi(bytes);
const utf8 = (v) => Buffer.from(v, 'latin1').toString('utf8');

const fields = (obj) => {
  const out = {};
  for (const [key, value] of Object.entries(obj || {})) out[key.toUpperCase()] = utf8(value);
  return out;
};

process.stdout.write(JSON.stringify({
  header: fields(parsed.header),
  records: (parsed.records || []).map(fields),
}));
