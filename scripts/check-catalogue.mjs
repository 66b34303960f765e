#!/usr/bin/env node
// Checks the message catalogues in i18n/ against the English one, which is the reference:
// same keys, same placeholders, plural forms the language has, and English keys that follow
// the key scheme. Usage: node scripts/check-catalogue.mjs [--strict] [--dir DIR] [--verbose]
// Without --strict a missing language file is reported but not failed, so the English
// catalogue can be checked while translations are still being written.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';

// Language code and the locale whose plural rules it uses (the pages format with the same).
export const LANGUAGES = [
  ['en', 'en-GB'], ['es', 'es'], ['fr', 'fr'], ['it', 'it'], ['ja', 'ja'], ['de', 'de'],
  ['nl', 'nl'], ['hu', 'hu'], ['pt', 'pt-PT'], ['zh', 'zh'], ['pl', 'pl'], ['ru', 'ru'],
];

const HEX_SUFFIX = /_([0-9a-f]{6})(_plural)?$/;
const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;
const FORM_NAMES = ['zero', 'one', 'two', 'few', 'many', 'other'];

/**
 * Parses JSON text like JSON.parse, but also lists the object keys that occur twice, which
 * JSON.parse would silently collapse into the last one.
 * @returns {{ value: unknown, duplicates: string[] }}
 */
export function parseWithDuplicates(text) {
  const duplicates = [];
  let position = 0;
  const fail = (what) => {
    throw new SyntaxError(`${what} at offset ${position}`);
  };
  const skipSpace = () => {
    while (/\s/.test(text[position] ?? '')) position += 1;
  };
  const expect = (character) => {
    skipSpace();
    if (text[position] !== character) fail(`expected ${character}`);
    position += 1;
  };
  const readString = () => {
    skipSpace();
    const match = /^"(?:[^"\\\u0000-\u001f]|\\(?:["\\/bfnrt]|u[0-9a-fA-F]{4}))*"/.exec(text.slice(position));
    if (!match) fail('expected a string');
    position += match[0].length;
    return JSON.parse(match[0]);
  };
  const readValue = () => {
    skipSpace();
    const character = text[position];
    if (character === '{') {
      position += 1;
      const object = {};
      skipSpace();
      if (text[position] === '}') {
        position += 1;
        return object;
      }
      for (;;) {
        const key = readString();
        expect(':');
        if (Object.hasOwn(object, key)) duplicates.push(key);
        object[key] = readValue();
        skipSpace();
        if (text[position] === ',') {
          position += 1;
          continue;
        }
        expect('}');
        return object;
      }
    }
    if (character === '[') {
      position += 1;
      const list = [];
      skipSpace();
      if (text[position] === ']') {
        position += 1;
        return list;
      }
      for (;;) {
        list.push(readValue());
        skipSpace();
        if (text[position] === ',') {
          position += 1;
          continue;
        }
        expect(']');
        return list;
      }
    }
    if (character === '"') return readString();
    const match = /^(?:true|false|null|-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?)/.exec(text.slice(position));
    if (!match) fail('unexpected character');
    position += match[0].length;
    return JSON.parse(match[0]);
  };
  const value = readValue();
  skipSpace();
  if (position !== text.length) fail('text after the value');
  return { value, duplicates };
}

export function placeholdersOf(text) {
  return new Set([...text.matchAll(PLACEHOLDER)].map((match) => match[1]));
}

export function isPlural(message) {
  return typeof message === 'object' && message !== null && !Array.isArray(message);
}

function formsOf(message) {
  return isPlural(message) ? FORM_NAMES.filter((name) => name in message).map((name) => [name, message[name]]) : [['text', message]];
}

/** The first six hex digits of the SHA-256 digest of the text's UTF-8 bytes. */
export function digestOf(text) {
  return createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 6);
}

/** The word part of a key made from text: "Sign in" gives "sign_in", "{value1} of {value2}" gives "value1_of_value2". */
export function keyWordsOf(text) {
  return text.toLowerCase().replace(/[^a-z0-9 ]/g, '').split(' ').filter(Boolean).slice(0, 3).join('_');
}

/**
 * The texts a plural key made from text may have been hashed from. Such a key was made from
 * the one template both forms came from: the words that differ between the `one` and `other`
 * forms replaced by the lowest {valueN} neither form uses ("Added {value1} fencer" and
 * "Added {value1} fencers" come from "Added {value1} {value2}"). When one form only adds
 * words ("Put them back", "Put them all back") the replaced run takes in a neighbouring word.
 */
export function pluralSources(message) {
  const { one, other } = message;
  if (typeof one !== 'string' || typeof other !== 'string') return [other];
  const oneTokens = tokensOf(one);
  const otherTokens = tokensOf(other);
  let prefix = 0;
  while (prefix < oneTokens.length && prefix < otherTokens.length && oneTokens[prefix] === otherTokens[prefix]) prefix += 1;
  let suffix = 0;
  while (
    suffix < oneTokens.length - prefix &&
    suffix < otherTokens.length - prefix &&
    oneTokens.at(-1 - suffix) === otherTokens.at(-1 - suffix)
  ) {
    suffix += 1;
  }
  const used = new Set([...placeholdersOf(one), ...placeholdersOf(other)]);
  let number = 1;
  while (used.has(`value${number}`)) number += 1;
  const sources = [replaced(oneTokens, otherTokens, prefix, suffix, `{value${number}}`)];
  // Take in the word before, or after, the differing run, with the space between.
  const wordBefore = lastWordStart(oneTokens, prefix);
  if (wordBefore !== undefined) sources.push(replaced(oneTokens, otherTokens, wordBefore, suffix, `{value${number}}`));
  const wordAfter = lastWordStart([...oneTokens].reverse(), suffix);
  if (wordAfter !== undefined) sources.push(replaced(oneTokens, otherTokens, prefix, wordAfter, `{value${number}}`));
  sources.push(one, other);
  return sources;
}

function tokensOf(text) {
  return text.match(/\{[A-Za-z0-9_]+\}|[\p{L}\p{N}’']+|\s+|[^\p{L}\p{N}\s]/gu) ?? [];
}

// The position of the start of the last word among the first `end` tokens, or nothing.
function lastWordStart(tokens, end) {
  for (let index = end - 1; index >= 0; index -= 1) if (/[\p{L}\p{N}{]/u.test(tokens[index])) return index;
  return undefined;
}

// The text with the tokens between `prefix` and the last `suffix` replaced by the placeholder;
// spaces that both forms have at the edges of the replaced run stay outside it.
function replaced(oneTokens, otherTokens, prefix, suffix, placeholder) {
  const isSpace = (token) => /^\s+$/.test(token ?? '');
  while (isSpace(oneTokens[prefix]) && oneTokens[prefix] === otherTokens[prefix] && prefix < oneTokens.length - suffix) prefix += 1;
  while (
    isSpace(oneTokens.at(-1 - suffix)) &&
    oneTokens.at(-1 - suffix) === otherTokens.at(-1 - suffix) &&
    suffix < oneTokens.length - prefix
  ) {
    suffix += 1;
  }
  return [...oneTokens.slice(0, prefix), placeholder, ...oneTokens.slice(oneTokens.length - suffix)].join('');
}

/**
 * Checks an English key made from text (one with a six-hex suffix) against its message.
 * @returns {{ problem?: string, reworded?: boolean }}
 */
export function checkKeyScheme(key, message) {
  const match = HEX_SUFFIX.exec(key);
  if (!match) return {};
  const [, suffix, pluralMark] = match;
  if (isPlural(message) && !pluralMark) return { problem: `${key}: a plural message made from text needs a key ending _plural` };
  if (!isPlural(message) && pluralMark) return { problem: `${key}: the key ends _plural but the message is no plural` };
  const sources = isPlural(message) ? pluralSources(message) : [message];
  const source = sources.find((text) => typeof text === 'string' && digestOf(text) === suffix);
  if (source === undefined) return { reworded: true };
  const words = key.slice(0, key.length - match[0].length);
  const expected = keyWordsOf(source);
  if (words !== expected) return { problem: `${key}: its text hashes to ${suffix} but gives the words ${expected || '(none)'}` };
  return {};
}

function pluralCategories(locale, ordinal) {
  return new Set(new Intl.PluralRules(locale, { type: ordinal ? 'ordinal' : 'cardinal' }).resolvedOptions().pluralCategories);
}

function sameSet(a, b) {
  return a.size === b.size && [...a].every((item) => b.has(item));
}

function listed(names) {
  return [...names].sort().join(', ') || 'none';
}

/** Problems of one message's own shape, whatever the language. */
function shapeProblems(key, message, locale) {
  if (typeof message === 'string') return [];
  if (!isPlural(message)) return [`${key}: a message is a text or a plural object`];
  const problems = [];
  const ordinal = message.ordinal === true;
  if ('ordinal' in message && message.ordinal !== true) problems.push(`${key}: "ordinal" can only be true`);
  const categories = pluralCategories(locale, ordinal);
  for (const [name, text] of Object.entries(message)) {
    if (name === 'ordinal') continue;
    if (!categories.has(name)) {
      problems.push(`${key}: ${locale} has no ${ordinal ? 'ordinal' : 'plural'} form "${name}" (it has ${listed(categories)})`);
    } else if (typeof text !== 'string') {
      problems.push(`${key}: the form "${name}" is not a text`);
    }
  }
  if (typeof message.other !== 'string') problems.push(`${key}: a plural message needs "other"`);
  return problems;
}

/** Problems of a translation against the English message of the same key. */
function translationProblems(key, english, message) {
  if (isPlural(english) !== isPlural(message)) {
    return [`${key}: ${isPlural(english) ? 'English has a plural here, so this must be one too' : 'English has a plain text here, so this must be one too'}`];
  }
  const problems = [];
  if (!isPlural(english)) {
    if (typeof message !== 'string') return problems;
    const expected = placeholdersOf(english);
    const found = placeholdersOf(message);
    if (!sameSet(expected, found)) problems.push(`${key}: placeholders ${listed(found)}, English has ${listed(expected)}`);
    if (message.trim() === '' && english.trim() !== '') problems.push(`${key}: empty text`);
    return problems;
  }
  if ((english.ordinal === true) !== (message.ordinal === true)) problems.push(`${key}: the ordinal marker differs from English`);
  const allowed = new Set(['count']);
  for (const [, text] of formsOf(english)) for (const name of placeholdersOf(text)) allowed.add(name);
  for (const [form, text] of formsOf(message)) {
    if (typeof text !== 'string') continue;
    const extra = [...placeholdersOf(text)].filter((name) => !allowed.has(name));
    if (extra.length > 0) problems.push(`${key}: the form "${form}" has placeholders English does not: ${listed(extra)}`);
    if (text.trim() === '') problems.push(`${key}: the form "${form}" is empty`);
  }
  if (typeof message.other === 'string' && typeof english.other === 'string') {
    const missing = [...placeholdersOf(english.other)].filter((name) => !placeholdersOf(message.other).has(name));
    if (missing.length > 0) problems.push(`${key}: the form "other" lacks ${listed(missing)}`);
  }
  return problems;
}

function readCatalogue(path) {
  let parsed;
  try {
    parsed = parseWithDuplicates(readFileSync(path, 'utf8'));
  } catch (error) {
    return { problems: [`not readable as JSON: ${error.message}`] };
  }
  const { value, duplicates } = parsed;
  if (!isPlural(value)) return { problems: ['the file must hold one JSON object'] };
  const problems = duplicates.map((key) => `${key}: given more than once`);
  const keys = Object.keys(value);
  const unsorted = keys.findIndex((key, index) => index > 0 && keys[index - 1] >= key);
  if (unsorted > 0) problems.push(`keys are not sorted: ${keys[unsorted]} comes after ${keys[unsorted - 1]}`);
  return { catalogue: value, problems };
}

/**
 * Checks every language file present in `directory`.
 * @returns {{ languages: string[], missing: string[], keys: number, problems: string[], reworded: string[], matching: number }}
 */
export function checkCatalogues(directory, { strict = false } = {}) {
  const problems = [];
  const reworded = [];
  let matching = 0;
  const present = LANGUAGES.filter(([code]) => existsSync(`${directory}/${code}.json`));
  const missing = LANGUAGES.filter(([code]) => !existsSync(`${directory}/${code}.json`)).map(([code]) => code);
  if (strict) for (const code of missing) problems.push(`${code}: ${code}.json is missing`);
  const englishFile = present.find(([code]) => code === 'en');
  if (!englishFile) {
    return { languages: present.map(([code]) => code), missing, keys: 0, problems: [...problems, 'en: en.json is missing, so nothing can be checked'], reworded, matching };
  }
  const english = readCatalogue(`${directory}/en.json`);
  problems.push(...english.problems.map((problem) => `en: ${problem}`));
  const reference = english.catalogue ?? {};
  for (const [key, message] of Object.entries(reference)) {
    if (!/^[a-z][a-z0-9_]*$/.test(key)) problems.push(`en: ${key}: a key is lower case letters, digits and _`);
    problems.push(...shapeProblems(key, message, 'en-GB').map((problem) => `en: ${problem}`));
    if (typeof message === 'string' && message.trim() === '') problems.push(`en: ${key}: empty text`);
    const scheme = checkKeyScheme(key, message);
    if (scheme.problem) problems.push(`en: ${scheme.problem}`);
    else if (scheme.reworded) reworded.push(key);
    else if (HEX_SUFFIX.test(key)) matching += 1;
  }
  for (const [code, locale] of present) {
    if (code === 'en') continue;
    const translation = readCatalogue(`${directory}/${code}.json`);
    problems.push(...translation.problems.map((problem) => `${code}: ${problem}`));
    if (!translation.catalogue) continue;
    const absent = Object.keys(reference).filter((key) => !Object.hasOwn(translation.catalogue, key));
    const extra = Object.keys(translation.catalogue).filter((key) => !Object.hasOwn(reference, key));
    if (absent.length > 0) problems.push(`${code}: ${absent.length} keys missing: ${absent.join(', ')}`);
    if (extra.length > 0) problems.push(`${code}: ${extra.length} keys English does not have: ${extra.join(', ')}`);
    for (const [key, message] of Object.entries(translation.catalogue)) {
      if (!Object.hasOwn(reference, key)) continue;
      problems.push(...shapeProblems(key, message, locale).map((problem) => `${code}: ${problem}`));
      problems.push(...translationProblems(key, reference[key], message).map((problem) => `${code}: ${problem}`));
    }
  }
  return { languages: present.map(([code]) => code), missing, keys: Object.keys(reference).length, problems, reworded, matching };
}

function main(argumentList) {
  let strict = false;
  let verbose = false;
  let directory = fileURLToPath(new URL('../i18n', import.meta.url));
  for (let index = 0; index < argumentList.length; index += 1) {
    const argument = argumentList[index];
    if (argument === '--strict') strict = true;
    else if (argument === '--verbose') verbose = true;
    else if (argument === '--dir' && index + 1 < argumentList.length) directory = argumentList[++index];
    else {
      console.error(`unknown argument ${argument}; usage: check-catalogue.mjs [--strict] [--verbose] [--dir DIR]`);
      return 2;
    }
  }
  const result = checkCatalogues(directory, { strict });
  for (const problem of result.problems) console.log(`  ${problem}`);
  if (result.missing.length > 0 && !strict) console.log(`  not there yet (fails only with --strict): ${result.missing.join(' ')}`);
  if (result.reworded.length > 0) {
    // Keys never change, so a reworded English text keeps its old key: worth knowing, never a fault.
    console.log(`  reworded since their key was made: ${result.reworded.length} keys${verbose ? `: ${result.reworded.join(', ')}` : ' (--verbose lists them)'}`);
  }
  if (verbose) console.log(`  keys made from text whose text still hashes to their suffix: ${result.matching}`);
  const count = result.languages.length;
  console.log(`catalogue: ${count} language${count === 1 ? '' : 's'}, ${result.keys} keys, ${result.problems.length} problem${result.problems.length === 1 ? '' : 's'}`);
  return result.problems.length === 0 ? 0 : 1;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) process.exitCode = main(process.argv.slice(2));
