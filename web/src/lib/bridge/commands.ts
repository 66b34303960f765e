// The page bridge's commands and host events, mirroring the host's command table: each command
// takes one JSON object and answers JSON, or is refused with one plain text.

import type { EventCommands, RankingStanding } from '$lib/event/event_contract';

export type AddressKind = 'cable' | 'wifi';

export interface NetworkAddress {
  kind: AddressKind;
  network: string;
  ip: string;
}

export interface CyranoStatus {
  port: number;
  listening: boolean;
  problem: string | null;
  addresses: NetworkAddress[];
}

// The signed-in account as the pages may see it; the token never leaves the host.
export interface Account {
  id: string;
  name?: string;
  email?: string;
  [field: string]: unknown;
}

// A form's fields as texts, sent to the service (or the device's own service) as one POST.
export type FormFields = Record<string, string>;

// One fact as the pages write it; a null value removes the fact.
export interface FactPair {
  key: string;
  value: unknown;
}

export interface SyncStatus {
  waiting: number;
  refused: number;
  events: string[] | null;
  problem: string | null;
  running: boolean;
}

// A fencer found by the find-a-fencer box; `member` when British Fencing's records hold them
// (merged in first by the host), with `expired` told by the host's today.
export interface FoundFencer {
  key: string;
  name: string;
  given?: string;
  family?: string;
  club: string;
  nation: string;
  licence: string;
  competition: string;
  rank: string | number | null;
  member: { rank: string | number | null; expires: string | null; expired: boolean } | null;
}

// One side of a live piste strip, as the machine names its sides.
export interface StripSide {
  name: string;
  nation: string;
  score: string;
  status: string;
  yellow: boolean;
  red: boolean;
  light: boolean;
  white: boolean;
  pcard: string;
}

// One piste's live card: from a machine's report (`machine`) or from the schedule (`log`).
export interface StripRecord {
  piste: string;
  state: string;
  weapon: string;
  stopwatch: string;
  priority: string;
  context: string;
  right: StripSide;
  left: StripSide;
  source: 'machine' | 'log';
  updatedAt: number;
  // In the machines view: the catalogue key of the state's words, null for a letter that shows
  // nothing. Records posted to the service go without it.
  stateKey?: string | null;
}

// One machine that sent a report: its last report's state letter, sides and clock, when it was
// last heard (milliseconds since 1970) and whether its piste has no pool or bout.
export interface MachineRow {
  piste: string;
  state: string;
  // The catalogue key of the state's words; null for a letter that shows nothing.
  stateKey: string | null;
  right: { name: string; score: string };
  left: { name: string; score: string };
  stopwatch: string;
  heard: number;
  noBouts: boolean;
}

// The Machines panel's view, worked out by the host's session: rows in natural piste order,
// the pistes to name in the set-up text, the hall screen's address, and the live strips as of
// `clock` (moved every 5 seconds).
export interface MachinesView {
  status: CyranoStatus | null;
  competition: string;
  clock: number;
  rows: MachineRow[];
  setup: { pistes: string[]; hallUrl: string | null };
  strips: StripRecord[];
}

// A message descriptor the page words from its catalogue.
export interface Finding {
  key: string;
  values?: Record<string, string>;
}

// The event page's own commands (event_view, event_act) are declared with its contract.
export interface Commands extends EventCommands {
  cyrano_status: { args: Record<string, never>; answer: CyranoStatus };
  cyrano_send: { args: { piste: string; text: string }; answer: null };
  // A machines session: while open, the host answers the machines for the competition `id`
  // (empty: listen only), records their results and posts their state; closed with the page.
  // `replacing`: the session of the competition switched from, whose machines stay listed.
  machines_open: {
    args: { id?: string; venuePistes?: string[]; venueHallUrl?: string; language?: string; replacing?: number };
    answer: MachinesView & { handle: number };
  };
  machines_close: { args: { handle: number }; answer: Record<string, never> };

  // Inside the desktop window only (serve mode has no such commands): the system's print
  // dialogue for the page as it stands, answered once printed or cancelled; and the system's save
  // dialogue offering the file name, the text written to the file chosen.
  window_print: { args: Record<string, never>; answer: { printed: boolean } };
  window_save: { args: { name: string; text: string; title: string }; answer: { saved: boolean } };

  // Opens a web, mail or phone address in the system's browser or mail program.
  app_open_url: { args: { url: string }; answer: Record<string, never> };
  // Sets the language of the device's own answers; answers the language taken (one of the twelve).
  app_set_language: { args: { language: string }; answer: { language: string } };
  // The piste names a pistes box's text stands for ("1-4, A"), by the services' own rule, and
  // that list written back as a box shows it.
  // `problem` when the text would not read as typed (a range backwards or too wide, a name too
  // long, too many pistes): a message key and its parameters.
  pistes_read: {
    // `before`: the list the text is to be added to, for the count of pistes.
    args: { text: string; before?: string };
    answer: { pistes: string[]; text: string; problem?: { key: string; params: Record<string, unknown> | null } };
  };

  // A GET of a service path answered as JSON (from the device while nobody is signed in); refused
  // with "This device answered {status}", "Varnel answered {status}" or the network's failure.
  service_read: { args: { path: string }; answer: unknown };
  // A form POST; `extra` fields replace fields of the same name. `ok` is whether the status was a
  // success; `answer` holds the `problem` to show, or `gone`. Fires `varnel-changed` on success.
  service_submit: {
    args: { path: string; fields: FormFields; extra?: FormFields };
    answer: { ok: boolean; answer: Record<string, unknown> };
  };
  service_sign_in: { args: { email: string }; answer: Record<string, unknown> };
  service_sign_in_code: {
    args: { email: string; code: string };
    answer: { account: Account; needsName: boolean };
  };
  service_set_name: { args: { name: string }; answer: { account: Account } };
  service_sign_out: { args: Record<string, never>; answer: Record<string, never> };
  // Who is signed in (null: nobody), whether they take paid entries, and the online service's
  // address for its public pages (null when none is set up).
  service_account: {
    args: Record<string, never>;
    answer: { account: Account | null; paidEntries: boolean; base: string | null };
  };

  // The find-a-fencer box's search. `problem`: 'bf_unreachable' when the fencer search failed and
  // the membership look-up was tried and failed too, 'search_failed' when the search failed
  // otherwise; `bfFailed` when the membership look-up failed while results came.
  fencers_find: {
    args: { q: string; nation: string; weapon: string; gender: string; category: string; bf: boolean };
    answer: { fencers: FoundFencer[]; problem: 'bf_unreachable' | 'search_failed' | null; bfFailed: boolean };
  };
  // The event's licences checked against British Fencing's records: `asked` fencers looked up,
  // `agree` of them without findings, and the others with their findings.
  licences_check: {
    args: { handle: number; event: string; weapon: string; gender: string; category: string };
    answer: {
      asked: number;
      agree: number;
      disagreements: { fencer: string; name: string; findings: Finding[] }[];
    };
  };

  store_open: { args: { competition: string }; answer: { handle: number; device: string } };
  store_write: { args: { handle: number; batch: FactPair[] }; answer: { undo: FactPair[] } };
  // The current value of every fact whose key starts with `prefix` (removed facts left out).
  store_facts: { args: { handle: number; prefix?: string }; answer: Record<string, unknown> };
  store_close: { args: { handle: number }; answer: Record<string, never> };
  store_sync: { args: { handle: number }; answer: SyncStatus };
  store_status: { args: { handle: number }; answer: SyncStatus };
  // The event page's parts and acts (shapes in lib/event/event_contract.ts).
  // One ranking source for the event's kind: null when the service has none, `failed` when it
  // could not be asked.
  ranking_lookup: {
    args: { source: string; weapon: string; gender: string; category: string };
    answer: { ranking: { name: string; standings: RankingStanding[] } | null; failed: boolean };
  };
  event_view: EventCommands['event_view'];
  event_act: EventCommands['event_act'];
}

export type CommandName = keyof Commands;
export type CommandArgs<C extends CommandName> = Commands[C]['args'];
export type CommandAnswer<C extends CommandName> = Commands[C]['answer'];

// One call as it crosses the bridge, discriminated by its command name.
export type CommandCall = { [C in CommandName]: { cmd: C; args: CommandArgs<C> } }[CommandName];

export interface HostEvents {
  // One datagram heard from a scoring machine, with the piste it named.
  cyrano: { piste: string; text: string };
  // The fraction of a release downloaded so far (splash window only).
  updating: number;
  // A form was submitted with success, or the device's data was uploaded at sign-in: lists are
  // read again.
  'varnel-changed': Record<string, never>;
  // An open machines session's view changed.
  machines_state: MachinesView & { handle: number };
  // A store's exchange with the online service ended.
  store_synced: SyncStatus & { handle: number; merged: number };
}

export type HostEventName = keyof HostEvents;
