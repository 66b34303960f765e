// How the find box words a fencer found, and what it allows with them.

import type { ListedFencer } from '../event_contract';
import type { FoundMember, FoundResult } from './lookups';

type Translate = (key: string, values?: Record<string, string | number>) => string;
type FormatDay = (day: string) => string;

const same = (left: string, right: string) => left.trim().toLowerCase() === right.trim().toLowerCase();

// Entered already: under the same licence, or under the same full name.
export function alreadyEntered(result: FoundResult, entered: readonly ListedFencer[]): boolean {
  return entered.some(
    (fencer) =>
      (result.licence.trim() !== '' && same(fencer.licence, result.licence)) ||
      same(`${fencer.given} ${fencer.family}`, result.name),
  );
}

// Club, nation and where they were last seen, leaving out what is unknown.
export function foundDetails(result: FoundResult): string {
  return [result.club, result.nation, result.competition].filter((part) => part.trim() !== '').join(' · ');
}

function rankText(member: FoundMember, t: Translate): string {
  const ranked = member.rank !== null && String(member.rank).trim() !== '';
  return ranked ? t('ranked_value1_250ae6', { value1: String(member.rank) }) : t('with_no_ranking_97aec1');
}

function membershipText(member: FoundMember, t: Translate, day: FormatDay): string {
  if (member.expires === null || member.expires === '') return '.';
  const value1 = day(member.expires);
  return member.expired ? t('their_membership_ran_27021b', { value1 }) : t('membership_to_value1_b70f55', { value1 });
}

// "British Fencing, ranked 12. Membership to 31 August 2027."
export function memberLine(member: FoundMember, t: Translate, day: FormatDay): string {
  return t('british_fencing_30d562') + rankText(member, t) + membershipText(member, t, day);
}

// The confirmation once a fencer found is entered, from the fencer as the host stored them.
export function addedLine(result: FoundResult, added: ListedFencer, t: Translate, day: FormatDay): string {
  if (result.member === null) {
    return t('find_fencer_added', { value1: `${added.family.toLocaleUpperCase()} ${added.given}`.trim() });
  }
  const club = added.club.trim() === '' ? '' : `, ${added.club}`;
  return (
    t('added_value1_value2_102125', { value1: added.given, value2: added.family }) +
    club +
    rankText(result.member, t) +
    membershipText(result.member, t, day)
  );
}

// The licence check has something to ask about: a British licence number (digits only) on a
// fencer of no nation or of Great Britain.
export function licenceCheckOffered(bf: boolean, entered: readonly ListedFencer[]): boolean {
  return (
    bf &&
    entered.some((fencer) => /^\d{1,9}$/.test(fencer.licence.trim()) && ['', 'GBR'].includes(fencer.nation.trim().toUpperCase()))
  );
}
