import { describe, expect, test } from 'vitest';
import { externalAddress, interceptExternalClick } from './external_links';
import { addressed, addressedName, namedList, sidebarEvents } from './sidebar_lists';

const competition = '0f8fad5b-d9cb-469f-a165-70867728950e';
const venue = '7c9e6679-7425-40de-944b-e07fc1f90ae7';

describe('the record an address names', () => {
  test.each([
    [`/competitions/${competition}`, { competition, venue: null, payout: null }],
    [`/competitions/${competition}/events/${venue}`, { competition, venue: null, payout: null }],
    [`/competitions/${competition}?tab=pools`, { competition, venue: null, payout: null }],
    [`/venues/${venue}`, { competition: null, venue, payout: null }],
    [`/payouts/${venue}`, { competition: null, venue: null, payout: venue }],
    ['/competitions/new', { competition: null, venue: null, payout: null }],
    [`/competitions/${competition}0`, { competition: null, venue: null, payout: null }],
    [`/archive/competitions/${competition}`, { competition: null, venue: null, payout: null }],
  ])('%s', (path, expected) => {
    expect(addressed(path)).toEqual(expected);
  });

  test('gives the menu the name of the competition, venue or payout account shown', () => {
    const lists = {
      competitions: [{ id: competition, name: 'Open de Lyon' }],
      venues: [{ id: venue, name: 'Salle Rameau' }],
      payouts: [],
    };
    expect(addressedName(`/competitions/${competition}/machines`, lists)).toBe('Open de Lyon');
    expect(addressedName(`/venues/${venue}`, lists)).toBe('Salle Rameau');
    expect(addressedName(`/payouts/${venue}`, lists)).toBeNull();
    expect(addressedName('/competitions', lists)).toBeNull();
  });
});

describe('the sidebar lists read from answers', () => {
  test('keep entries with a text id and name, in the order answered', () => {
    const answer = {
      competitions: [{ id: 'b', name: 'B' }, { id: 'a', name: 'A', extra: 1 }, { id: 3, name: 'C' }, null, { id: 'd' }],
    };
    expect(namedList(answer, 'competitions')).toEqual([
      { id: 'b', name: 'B' },
      { id: 'a', name: 'A' },
    ]);
  });

  test.each([null, 'text', [], { venues: 'none' }, { competitions: [] }])('read %j as an empty list', (answer) => {
    expect(namedList(answer, 'venues')).toEqual([]);
  });

  test('leave out events uploaded from a results file and unreadable ones', () => {
    const answer = {
      events: [
        { id: 'e1', weapon: 'foil', gender: 'men', category: 'Senior', uploaded: false, progress: null },
        { id: 'e2', weapon: 'epee', gender: 'women', category: 'Cadet', uploaded: true },
        { id: 'e3', weapon: 'sabre', gender: 'mixed' },
        { id: 'e4', weapon: 'sabre', gender: 'mixed', category: 'Under 14' },
      ],
    };
    expect(sidebarEvents(answer)).toEqual([
      { id: 'e1', weapon: 'foil', gender: 'men', category: 'Senior' },
      { id: 'e4', weapon: 'sabre', gender: 'mixed', category: 'Under 14' },
    ]);
  });
});

describe('links that leave the pages', () => {
  test.each([
    ['https://varnel.example/live/open', 'http://127.0.0.1:8080/competitions', 'https://varnel.example/live/open'],
    ['http://127.0.0.1:9090/x', 'http://127.0.0.1:8080/competitions', 'http://127.0.0.1:9090/x'],
    ['mailto:someone@example.org', 'http://127.0.0.1:8080/', 'mailto:someone@example.org'],
    ['/venues', 'http://127.0.0.1:8080/competitions', null],
    ['venues/new', 'http://127.0.0.1:8080/competitions/', null],
    ['#events', 'http://127.0.0.1:8080/competitions', null],
    // The desktop window's own scheme has no web origin; its pages must still stay inside.
    ['/venues', 'varnel://app/competitions', null],
    ['varnel://app/venues', 'varnel://app/competitions', null],
    ['https://varnel.example/', 'varnel://app/competitions', 'https://varnel.example/'],
    ['http://[bad', 'http://127.0.0.1:8080/', null],
  ])('%s from %s opens %s outside', (href, page, expected) => {
    expect(externalAddress(href, page)).toBe(expected);
  });

  function click(attributes: Record<string, string>, defaultPrevented = false) {
    const link = {
      getAttribute: (name: string) => attributes[name] ?? null,
      hasAttribute: (name: string) => name in attributes,
    };
    const target = { closest: (selector: string) => (selector === 'a[href]' && 'href' in attributes ? link : null) };
    const event = { defaultPrevented, target, prevented: false, preventDefault: () => (event.prevented = true) };
    return event;
  }

  test('a click on a link to another origin is stopped and its address opened', () => {
    const opened: string[] = [];
    const event = click({ href: 'https://varnel.example/referee/1' });
    expect(interceptExternalClick(event as never, 'http://127.0.0.1:8080/', (address) => opened.push(address))).toBe(true);
    expect(event.prevented).toBe(true);
    expect(opened).toEqual(['https://varnel.example/referee/1']);
  });

  test.each([
    ['a link within the pages', { href: '/venues' }, false],
    ['a download the page made', { href: 'data:text/csv,a', download: 'results.csv' }, false],
    ['a click the page handled', { href: 'https://varnel.example/' }, true],
    ['a click outside any link', {}, false],
  ])('%s is left alone', (_, attributes, handled) => {
    const opened: string[] = [];
    const event = click(attributes, handled);
    expect(interceptExternalClick(event as never, 'http://127.0.0.1:8080/', (address) => opened.push(address))).toBe(false);
    expect(event.prevented).toBe(false);
    expect(opened).toEqual([]);
  });
});
