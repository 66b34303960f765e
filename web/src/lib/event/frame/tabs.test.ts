import { describe, expect, test } from 'vitest';
import { activeTab, tabOfHash } from './tabs';

describe('the tab an address hash opens', () => {
  test.each([
    ['', null],
    ['#', null],
    ['#entries', 'entries'],
    ['#format', 'format'],
    ['#pools-2', 'pools-2'],
    ['#ranking', 'pools'],
    ['#ranking-2', 'pools-2'],
    ['#ranking-12', 'pools-12'],
    // a tableau's table anchor of the second direct elimination
    ['#de-2-main-16', 'elimination-2'],
    ['#de-10-x', 'elimination-10'],
    // any other de- anchor belongs to the first direct elimination
    ['#de-main-16', 'elimination'],
    ['#de-2', 'elimination'],
    ['#de-', 'elimination'],
    // not a ranking of a numbered round: taken as it is
    ['#ranking-x', 'ranking-x'],
    ['#rankings', 'rankings'],
    ['#settle', 'settle'],
    ['#elimination-3', 'elimination-3'],
    ['pools', 'pools'],
    ['#%E2%9C%93', '✓'],
    ['#%E2', '%E2'],
  ])('%s → %s', (hash, tab) => {
    expect(tabOfHash(hash)).toBe(tab);
  });
});

describe('the active tab', () => {
  const frame = {
    tabs: ['entries', 'format', 'pools', 'pools-2', 'elimination'].map((id) => ({ id, label: { key: 'x' } })),
    defaultTab: 'pools-2',
  };

  test.each([
    ['a listed choice wins', 'elimination', frame, 'elimination'],
    ['no choice gives the default', null, frame, 'pools-2'],
    ['a choice that is no tab (the settle anchor) gives the default', 'settle', frame, 'pools-2'],
    ['a default that is no tab gives the entries', 'cards', { ...frame, defaultTab: 'results' }, 'entries'],
    ['before the frame is known, the entries', 'format', null, 'entries'],
  ])('%s', (_, chosen, given, expected) => {
    expect(activeTab(chosen, given)).toBe(expected);
  });
});
