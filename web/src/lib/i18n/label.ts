// Translating fixed English texts that arrive as data (categories, round and table names, card
// colours): first by the catalogue's own English texts, then by a few patterns with a number.

import { isPluralMessage, fill, type Catalogue, type Params } from './catalogue';

export type Translate = (key: string, params?: Params) => string;

const keysByEnglishCache = new WeakMap<Catalogue, Map<string, string>>();

/** English template text → key; the last key in catalogue order wins, built once per catalogue. */
export function keysByEnglish(english: Catalogue): Map<string, string> {
  let table = keysByEnglishCache.get(english);
  if (!table) {
    table = new Map();
    for (const [key, message] of Object.entries(english)) {
      if (!isPluralMessage(message)) table.set(message, key);
    }
    keysByEnglishCache.set(english, table);
  }
  return table;
}

const under = /^Under (\d+)$/;
const veteran = /^Veteran ([A-D]|\d+)$/;
const team = /^(.+) Team$/;
const pool = /^Pool (\w+)$/;
const roundPool = /^Round (\d+), pool (\w+)$/;
const tableOf = /^Table of (\d+)$/;

/** `label(t, keys, 'Under 17')` is the `under_age` message with `age` 17. */
export function label(t: Translate, keys: Map<string, string>, text: string, params?: Params): string {
  const key = keys.get(text);
  if (key !== undefined) return t(key, params);
  let match: RegExpExecArray | null;
  if ((match = under.exec(text))) return t('under_age', { age: match[1] });
  if ((match = veteran.exec(text))) return `${label(t, keys, 'Veteran')} ${match[1]}`;
  if ((match = team.exec(text))) return t('category_team', { category: label(t, keys, match[1]) });
  if ((match = pool.exec(text))) return t('pool_number', { number: match[1] });
  if ((match = roundPool.exec(text))) return t('round_pool', { round: match[1], pool: match[2] });
  if ((match = tableOf.exec(text))) return t('table_of', { count: Number(match[1]) });
  return params ? fill(text, params) : text;
}
