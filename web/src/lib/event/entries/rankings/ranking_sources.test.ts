import { describe, expect, it } from 'vitest';
import type { ListedFencer } from '../../event_contract';
import { fencersToMatch, listedSources } from './ranking_sources';

const fencer = (id: string, rank: number | '', second?: number) =>
  ({ id, rank, ...(second === undefined ? {} : { second }) }) as ListedFencer;
const fencers = [fencer('a', 3), fencer('b', ''), fencer('c', '', 2)];

describe('fencersToMatch', () => {
  it.each([
    ['the first time, only those without a value', 0, undefined, ['b', 'c'], false],
    ['the first time for the second column', 1, undefined, ['a', 'b'], false],
    ['after a change of source, everybody, emptying those not on it', 0, { source: 'fie', ids: new Set(['a', 'b', 'c']) }, ['a', 'b', 'c'], true],
    ['otherwise only those entered since', 0, { source: 'GBR', ids: new Set(['a', 'b']) }, ['c'], false],
  ])('%s', (_, at, memory, expected, clear) => {
    expect(fencersToMatch(fencers, at, 'GBR', memory)).toEqual({ fencers: expected, clear });
  });
});

describe('listedSources', () => {
  it.each([
    [['fie'], 'GBR', ['fie']],
    [[], 'GBR', ['GBR']],
    [[], 'BEL', []],
    [[], null, []],
  ])('%j with %s', (rankings, country, expected) => {
    expect(listedSources(rankings, country)).toEqual(expected);
  });
});
