import { describe, expect, test } from 'vitest';
import { deviceOfEntry, originOf, timeOf } from './clash_choice';

describe('where a clashing version came from', () => {
  const here = 'a1b2c3d4-0000-4000-8000-000000000001.9f8e7d6c';
  test.each([
    ['this very device', here, { key: 'typed_on_this_170baf' }],
    ['another device of the same account', 'a1b2c3d4-0000-4000-8000-000000000001.11223344', { key: 'typed_in_another_ed8108' }],
    ['another account’s device, named by its random part', 'b0000000-0000-4000-8000-000000000002.cafe1234', { key: 'from_another_device_2e070a', values: { value1: 'cafe' } }],
    ['a device that was signed out', 'local.beef5678', { key: 'from_another_device_2e070a', values: { value1: 'beef' } }],
    ['a random part shorter than four', 'other.ab', { key: 'from_another_device_2e070a', values: { value1: 'ab' } }],
  ])('%s', (_, device, origin) => {
    expect(originOf(device, here)).toEqual(origin);
  });

  test('two signed-out devices are not one account', () => {
    // Both are "local": the same account part, so they read as the same person's devices.
    expect(originOf('local.11111111', 'local.22222222')).toEqual({ key: 'typed_in_another_ed8108' });
  });

  test('the device of an entry id is what comes before its slash', () => {
    expect(deviceOfEntry('local.1a2b3c4d/000042')).toBe('local.1a2b3c4d');
    expect(deviceOfEntry('nodevice')).toBe('nodevice');
  });
});

describe('when a clashing version was typed', () => {
  test.each([
    ['en-GB', '2026-03-07T08:05:09.123Z', 'UTC', '08:05'],
    ['en-GB', '2026-03-07T23:59:00.000Z', 'Europe/Paris', '00:59'],
    ['fr', '2026-03-07T14:30:00.000Z', 'UTC', '14:30'],
    ['en-GB', 'not a time', 'UTC', ''],
  ])('%s %s in %s → %s', (locale, at, zone, shown) => {
    expect(timeOf(at, locale, zone)).toBe(shown);
  });
});
