import { describe, expect, test } from 'vitest';
import { isUnsent, statusCase, type StatusFacts } from './status_line';

const idle: StatusFacts = { ready: true, writeFailed: false, inFlight: 0, signedIn: true, lastSyncOk: true, waiting: 0, refused: 0 };

describe('the status line', () => {
  test.each<[string, Partial<StatusFacts>, ReturnType<typeof statusCase>, boolean]>([
    ['opening, whatever else holds', { ready: false, writeFailed: true, inFlight: 2 }, 'opening', true],
    ['a failed write outweighs saving and the connection', { writeFailed: true, inFlight: 1, lastSyncOk: false }, 'write_failed', true],
    ['saving outweighs refusals', { inFlight: 1, refused: 2 }, 'saving', true],
    ['saving with nothing waiting is not unsent', { inFlight: 1 }, 'saving', false],
    ['signed out and idle says nothing', { signedIn: false }, 'quiet', false],
    // Signed out, the device keeps every entry to itself: none of that is highlighted.
    ['signed out with entries kept on the device', { signedIn: false, lastSyncOk: false, waiting: 12 }, 'quiet', false],
    ['signed out while saving', { signedIn: false, inFlight: 1, waiting: 3 }, 'saving', false],
    ['signed out, a failed write is still highlighted', { signedIn: false, writeFailed: true }, 'write_failed', true],
    ['refused after a good exchange', { refused: 1, waiting: 3 }, 'refused', true],
    ['refused but offline tells the connection', { refused: 1, lastSyncOk: false }, 'offline', true],
    ['all sent', {}, 'saved', false],
    ['a good exchange with entries still waiting', { waiting: 4 }, 'offline', true],
    ['a failed exchange', { lastSyncOk: false }, 'offline', true],
  ])('%s', (_, changes, expected, unsent) => {
    const facts = { ...idle, ...changes };
    expect(statusCase(facts)).toBe(expected);
    expect(isUnsent(facts)).toBe(unsent);
  });
});
