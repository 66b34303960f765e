import { describe, expect, test } from 'vitest';
import { translatorFor } from '$lib/i18n';
import type { ListedFencer } from '../event_contract';
import { addedLine, alreadyEntered, foundDetails, licenceCheckOffered, memberLine } from './found';
import type { FoundResult } from './lookups';

const tr = translatorFor('en');
const day = (iso: string) => `<${iso}>`;

function entered(fields: Partial<ListedFencer>): ListedFencer {
  return {
    id: 'a1b2c3d4',
    name: '',
    given: '',
    family: '',
    club: '',
    nation: '',
    licence: '',
    rank: '',
    present: false,
    seed: null,
    drawnIn: false,
    ...fields,
  };
}

function found(fields: Partial<FoundResult>): FoundResult {
  return { key: 'k', name: '', club: '', nation: '', licence: '', competition: '', rank: null, member: null, ...fields };
}

describe('already entered', () => {
  const list = [entered({ given: 'Anne-Marie', family: 'Lefèvre', licence: 'ab123' })];
  test.each([
    [{ licence: 'AB123', name: 'Someone ELSE' }, true],
    [{ licence: '', name: 'anne-marie LEFÈVRE' }, true],
    [{ licence: '999', name: 'Anne LEFÈVRE' }, false],
  ])('%j: %s', (fields, expected) => {
    expect(alreadyEntered(found(fields), list)).toBe(expected);
  });

  test('two fencers without licence are not the same for it', () => {
    expect(alreadyEntered(found({ name: 'B C' }), [entered({ given: 'X', family: 'Y' })])).toBe(false);
  });
});

test('details leave out what is unknown', () => {
  expect(foundDetails(found({ club: 'Leeds', nation: '', competition: 'Leeds Open' }))).toBe('Leeds · Leeds Open');
});

describe('member lines', () => {
  test.each([
    [{ rank: 12, expires: '2027-08-31', expired: false }, 'British Fencing, ranked 12. Membership to <2027-08-31>.'],
    [{ rank: null, expires: '2025-01-01', expired: true }, 'British Fencing, with no ranking in this category. Their membership ran out on <2025-01-01>.'],
    [{ rank: '', expires: null, expired: false }, 'British Fencing, with no ranking in this category.'],
  ])('%j', (member, line) => {
    expect(memberLine(member, tr.t, day)).toBe(line);
  });

  test('added lines: a member by given and family name with the club, anyone else family first', () => {
    const added = entered({ given: 'Ann', family: 'Smith', club: 'Leeds' });
    const member = { rank: 3, expires: null, expired: false };
    expect(addedLine(found({ member }), added, tr.t, day)).toBe('Added Ann Smith, Leeds, ranked 3.');
    expect(addedLine(found({}), added, tr.t, day)).toBe('Added SMITH Ann.');
  });
});

test.each([
  [true, { licence: '123456', nation: '' }, true],
  [true, { licence: ' 123456789 ', nation: 'gbr' }, true],
  [true, { licence: '1234567890', nation: 'GBR' }, false],
  [true, { licence: 'GBR123', nation: 'GBR' }, false],
  [true, { licence: '123', nation: 'FRA' }, false],
  [false, { licence: '123', nation: 'GBR' }, false],
])('licence check offered (bf %s) for %j: %s', (bf, fields, expected) => {
  expect(licenceCheckOffered(bf, [entered(fields)])).toBe(expected);
});
