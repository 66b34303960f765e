// What the event page and the host say to each other. The host derives the event's view from the
// facts and answers every organiser action by writing the batch itself; the page renders the
// parts and keeps only page state (chosen tab, forms, undo stack). Mirrored by
// core/event/event_contract.h: change both together.

import type { SyncStatus } from '$lib/bridge/commands';

// A text the page translates: a catalogue key and its values. A value may itself be a message, a
// list of values joined by a text or message, or a nation's code (shown as its name).
export interface Message {
  key: string;
  values?: Record<string, Phrase>;
}

// A text the page puts together in its language: plain text or a number as they are, a message,
// a fixed English name (a round's, a table's) translated as a label, a nation's code shown as its
// name, a list of phrases joined by a phrase, or a sequence of these.
export type Phrase =
  | string
  | number
  | Message
  | { label: string }
  | { nation: string }
  | { list: readonly Phrase[]; join: Phrase }
  | Phrase[];

export type MessageValue = Phrase;

// ---- Acts: one per organiser action, sent as `event_act {handle, event, act}` ----

// A fencer as the add/change form holds it: the typed texts, read by the host with the same rules
// as an import (trimmed, nation in capitals, rankings only whole numbers above 0).
export interface FencerFields {
  family: string;
  given: string;
  club: string;
  nation: string;
  licence: string;
  rank: string;
  second?: string;
  third?: string;
  fourth?: string;
  fifth?: string;
  gender?: '' | 'men' | 'women';
  hidden?: boolean;
}

// A fencer found by the fencer search (fencers_find), added as found.
export interface FoundFencer {
  name: string;
  given?: string;
  family?: string;
  club?: string;
  nation?: string;
  licence?: string;
  rank?: string | number | null;
}

export type RoundKind = 'pools' | 'cut' | 'de';

export type EventAct =
  // entries and check-in
  | { act: 'here'; fencer: string; here: boolean }
  | { act: 'everyone_here' }
  | { act: 'nobody_here' }
  | { act: 'fencer_add'; fields: FencerFields }
  | { act: 'fencer_add_found'; found: FoundFencer }
  | { act: 'fencer_save'; fencer: string; fields: FencerFields }
  | { act: 'fencer_remove'; fencer: string }
  | { act: 'names_hide_all' }
  | { act: 'names_show_all' }
  // format: `at` is the item's position in the rounds list
  | { act: 'rounds_preset'; preset: string }
  | { act: 'round_insert'; at: number; kind: RoundKind }
  | { act: 'round_remove'; at: number }
  | { act: 'round_move'; at: number; step: -1 | 1 }
  | { act: 'round_hits'; at: number; hits: string }
  | { act: 'cut_keep'; at: number; keep: string }
  | { act: 'cut_percent'; at: number; percent: boolean }
  | { act: 'round_wheelchair'; at: number; wheelchair: boolean }
  | { act: 'round_alone'; at: number; alone: boolean }
  | { act: 'round_exempt'; at: number; exempt: string }
  | { act: 'de_stop'; at: number; to: number | null }
  | { act: 'de_repechage'; at: number; from: number | null }
  | { act: 'de_placement'; at: number; from: number | null }
  // pools: `stage` is the stage's id as its part carries it ("pools", "pools-2"); `pool` is a
  // pool's number from 1; `fencer` an id; `place` and `bout` are opaque, as the part carries them
  | { act: 'pools_draw'; stage: string; sizes: number[] }
  | { act: 'pools_wheelchair'; stage: string; wheelchair: boolean }
  | { act: 'draw_throw'; stage: string }
  | { act: 'draw_bring_back'; stage: string }
  | { act: 'fencers_put_back' }
  | { act: 'late_add'; stage: string; fencer: string; pool: number }
  | { act: 'late_remove'; stage: string; fencer: string }
  | { act: 'fencer_move'; stage: string; fencer: string; to: number | null; swap: string | null; why: string }
  | { act: 'move_back'; stage: string; fencer: string }
  | { act: 'place_set'; place: string; field: 'piste' | 'referee'; text: string; referees: Referee[] }
  // every referee of the competition in its order; only those `here` are given
  | { act: 'referees_give'; stage: string; referees: Referee[] }
  | { act: 'pistes_free'; stage: string; pistes: string[] }
  // scores: a pool sheet's two boxes or a bout list's two fields as typed, right's first
  | { act: 'bout_boxes'; bout: string; right: string; left: string }
  | { act: 'bout_hits'; bout: string; right: string; left: string }
  | { act: 'bout_priority'; bout: string; hits: number; winner: Side }
  | { act: 'pool_out'; stage: string; fencer: string; status: '' | 'withdrew' | 'excluded' }
  // direct elimination: `stage` is the stage's id ("elimination", "elimination-2"); `place` is a
  // bout's `place` as the part carries it, which place_set and cards take too.
  // tableau_make also makes it again with the late arrivals (a new tableau, before any bout)
  | { act: 'tableau_make'; stage: string }
  | { act: 'tableau_throw'; stage: string }
  | { act: 'tableau_bring_back'; stage: string }
  // the bout's two fields as typed, top's first: answered by a batch, a `problem`, or `level`
  // (equal hits below the target: ask who won, then send tableau_priority)
  | { act: 'tableau_hits'; place: string; top: string; bottom: string }
  | { act: 'tableau_priority'; place: string; hits: number; winner: BoutSide }
  // the "No bout" choice: '' (it's fenced: the bout is emptied) or who did not fence and why
  | { act: 'tableau_no_bout'; place: string; choice: NoBoutChoice }
  // cards: `at` is the bout's `bout` as the cards part's cardBouts carry it, or empty
  | { act: 'card_note'; fencer: string; colour: CardColour; at: string }
  | { act: 'card_take_back'; card: string }
  | { act: 'exclude_black'; fencer: string }
  // clashes: `clash` and `entry` are the ids the clashes part carries
  | { act: 'settle'; clash: string; entry: string }
  // writes a record back, never itself undoable
  | { act: 'undo'; record: UndoRecord }
  // entry import: the list as the panel holds it; the host reads, compares and writes
  | ({ act: 'entries_import' } & ImportList)
  | { act: 'entry_doubtful'; fencer: string; entry: ImportedEntry; same: boolean }
  // ranking sources, and the ranks a fetched ranking fills
  | { act: 'rankings_set'; sources: string[] }
  | { act: 'rankings_fill'; columns: RankingColumnFill[] }
  // events derived from a stage: fills the event the service just created (`into`) with the
  // stage's slice (`selected` ids only for 'selected'), written without undo; and takes a derived
  // event's fencers again from its source stage
  | { act: 'derive_create'; stage: string; slice: DeriveSlice; selected: string[]; into: string }
  | { act: 'derive_refresh' };

// An entry list as the import panel holds it: the pasted text or the file's bytes in base64, the
// column roles and the headings box as the organiser left them (absent: as the host read them).
export type ImportList = ({ text: string } | { file: string }) & {
  roles?: string[];
  headed?: boolean;
  hidden?: boolean;
};

// An entry as the host read it from a list.
export interface ImportedEntry {
  given: string;
  family: string;
  club: string;
  nation: string;
  licence: string;
  rank?: number;
  second?: number;
  third?: number;
  fourth?: number;
  fifth?: number;
  gender?: 'men' | 'women';
  hidden?: boolean;
}

// What the import panel shows of a list before importing it.
export interface ImportPreview {
  format: 'empty' | 'xml' | 'csv' | 'tsv' | 'fff';
  count: number;
  entries?: ImportedEntry[];
  // XML: the weapon and gender the file names when they are not the event's
  otherEvent?: { weapon: string; gender: string } | null;
  // delimited text
  headed?: boolean;
  roles?: string[];
  headings?: string[] | null;
  rows?: string[][];
  dataRows?: number;
  unsplit?: boolean;
  noName?: boolean;
  difference?: { new: number; updated: number; same: number; check: number };
}

// A doubtful entry of an import: the entered fencer and the list's entry of the same name.
export interface DoubtfulEntry {
  fencer: string;
  name: string;
  was: ImportedEntry;
  entry: ImportedEntry;
}

// What an import wrote, for its message.
export interface ImportTold {
  added: string[];
  changed: string[];
  same: string[];
  doubtful: DoubtfulEntry[];
  notRead: string[];
}

export interface RankingStanding {
  name: string;
  club?: string;
  rank: number;
}

// One ranking matched for the ranking column `at` (0 for rank … 4 for fifth): only the fencers
// listed (all when absent); `clear` empties the column of those not on it.
export interface RankingColumnFill {
  at: number;
  standings: RankingStanding[];
  fencers?: string[];
  clear?: boolean;
}

export interface RankingsStatus {
  found: number;
  of: number;
  missing: string[];
  unsure: string[];
}

export type EventActName = EventAct['act'];

export type Side = 'right' | 'left';

// A tableau bout's sides.
export type BoutSide = 'top' | 'bottom';

// The "No bout" choice of a tableau bout: side then what happened, or '' when it is fenced.
export type NoBoutChoice = '' | 'top withdrew' | 'top excluded' | 'bottom withdrew' | 'bottom excluded';

export type CardColour = 'yellow' | 'red' | 'black' | 'p-yellow' | 'p-red' | 'p-black';

// A referee of the competition as its description lists them.
export interface Referee {
  id: string;
  label: string;
  club?: string;
  here?: boolean;
}

// What writing a batch replaced, to write back on undo; `label` names it for the undo button.
export interface UndoRecord {
  pairs: { key: string; value: unknown }[];
  label: Message;
}

// ---- Parts of the view ----

export interface PartVersion {
  version: string;
  value: unknown;
}

// The parts that changed since the versions the page sent; `order` names every part the event
// has now (parts the page holds that are no longer named are dropped). A stage's largest members
// come as parts of their own, each pool ("stage/pools/pool/3"), a tableau ("stage/{id}/tableau"),
// a section's texts ("stage/{id}/screen") and its tools ("stage/{id}/tools"), standing in the stage
// as `{ part: name }` until the page puts them back (stage_pieces.ts).
export interface ViewParts {
  order: string[];
  parts: Record<string, PartVersion>;
}

export interface ActAnswer extends ViewParts {
  // null when the act wrote nothing (an undo, or nothing to change)
  undo: UndoRecord | null;
  status: SyncStatus;
  // The event as it stands does not allow the act: nothing was written (the host's plain text).
  refused?: string;
  // What was typed makes no change, and why, shown where it was typed (an unreadable score box,
  // an impossible score, a refused move): nothing was written.
  problem?: Message;
  // The typed score is level: nothing was written, and the page asks who won on priority.
  level?: number;
  // What the act tells beyond the view (an import's names, the values a ranking replaced).
  told?: unknown;
}

// How one act went, as the page's `ask` tells its caller.
export interface ActOutcome {
  // carried out: stored, or nothing to change
  done: boolean;
  refused?: string;
  problem?: Message;
  level?: number;
  told?: unknown;
}

// The "frame" part: what the frame shows, derived by the host.
export interface Tab {
  id: string;
  label: Message;
}

export interface FramePart {
  tabs: Tab[];
  defaultTab: string;
  // The next-step hint: the tab it leads to and its text; null when there is none.
  next: { target: string; text: Message } | null;
}

export interface EventCommands {
  // The changed parts, from the versions the page holds ({} for the whole view).
  event_view: { args: { handle: number; event: string; versions?: Record<string, string> }; answer: ViewParts };
  // One organiser action: the host builds the batch, stores it durably and answers with what
  // changed. Refused with one plain text, writing nothing, when the act is unknown or malformed.
  event_act: {
    args: { handle: number; event: string; act: EventAct; versions?: Record<string, string> };
    answer: ActAnswer;
  };
  // An entry list read and compared with the event's fencers; nothing is written.
  entries_preview: {
    args: { handle: number; event: string; weapon?: string; gender?: string } & ImportList;
    answer: ImportPreview;
  };
  // How the entered fencers stand against one fetched ranking.
  rankings_status: {
    args: { handle: number; event: string; standings: RankingStanding[] };
    answer: RankingsStatus;
  };
  // A download's text: the results spreadsheet (csv) or the whole event as FIE XML (xml).
  event_export: { args: { handle: number; event: string; format: 'csv' | 'xml' }; answer: { text: string } };
}

// The "fencers" part: every entered fencer, in the list's order (family, given, id), with what the
// entries tab shows of them.
export interface ListedFencer {
  id: string;
  name: string;
  given: string;
  family: string;
  club: string;
  nation: string;
  licence: string;
  rank: number | '';
  second?: number;
  third?: number;
  fourth?: number;
  fifth?: number;
  gender?: 'men' | 'women';
  hidden?: boolean;
  present: boolean;
  seed: number | null;
  // listed in a draw or tableau: the tick stays on and removal is not offered
  drawnIn: boolean;
}

export interface FencersPart {
  fencers: ListedFencer[];
  exemptNow: string[];
  // how many ranking columns are in use (1 to 5), and the ranking sources
  rankingColumns: number;
  rankings: string[];
  // some pools stage has a draw: club and rankings of a fencer lock, the list folds away
  poolsDrawn: boolean;
  // the present fencers in no draw of a drawn first pools round, with the "too late" alert while a
  // later stage is drawn, else the line above the add form
  notDrawnIn: { id: string; name: string; message: Message }[];
}

// The "format" part: the rounds list and everything the format editor needs to know of it.
export interface FormatItem {
  kind: RoundKind;
  // the round's own settings as stored (hits, keep, percent, alone, exempt, wheelchair, third,
  // placement, repechage, to)
  round: Record<string, unknown>;
  name: Message; // "round {value1}, pools", "the cut after round {value1}", ...
  stage: number | null; // stage number (non-cut rounds)
  badge: Message; // "Pools", "Cut", "DE", "Final DE"
  locked: boolean;
  followed: boolean;
  canMoveUp: boolean;
  canMoveDown: boolean;
  removable: boolean;
  // what the connector after this item offers, in order
  insertAfter: RoundKind[];
  // the ranking-after-this-round choice (the stage before is pools) and the exempt option (from
  // the second stage on) are offered
  offersAlone?: boolean;
  offersExempt?: boolean;
  // the choices its selects offer (direct eliminations), already filtered by the rules; empty
  // when the option is not offered
  stopChoices?: (number | null)[];
  repechageChoices?: (number | null)[];
  placementChoices?: (number | null)[];
}

export interface FormatPart {
  rounds: Record<string, unknown>[];
  preset: string | null;
  presets: { id: string; active: boolean }[];
  presetsLocked: boolean;
  items: FormatItem[];
  insertBefore: RoundKind[]; // before the first item
  append: RoundKind[]; // after the last item
  endsHere: boolean; // the last item is a final direct elimination
  hint: Message | null; // "To change the rounds, throw the tableau away first." ...
  moreThanOneStage: boolean;
}

// The "clashes" part: keys with more than one head.
export interface Clash {
  key: string; // opaque: sent back in a settle act
  what: Message | string;
  heads: { id: string; device: string; at: string; says: Message | string; value: unknown }[];
}

// ---- A stage's part ("stage/{id}") ----

export interface SeededFencer {
  id: string;
  seed: number;
  name: string;
  club: string;
  nation: string;
}

export interface PoolFencer extends SeededFencer {
  out: 'withdrew' | 'excluded' | null;
}

export interface Where {
  piste: string;
  referee: string;
  // the id of the competition referee the referee text names, or empty
  official: string;
}

export interface PoolBout {
  key: string; // opaque: sent back in score acts, and what a card noted against it holds as its `at`
  numbers: [number, number];
  piste: number; // 1, or 2 on a wheelchair pool's second piste
  right: SeededFencer;
  left: SeededFencer;
  result: { hits: [number, number]; winner: Side } | null; // right's hits first
  annulled: boolean;
  label: Message; // the bout's name on its cards
}

export interface RankingLine {
  id: string;
  place: number;
  victories: number;
  bouts: number;
  scored: number;
  received: number;
  indicator: number;
}

export interface RoundRankingLine extends RankingLine {
  fencer: SeededFencer;
}

export interface PoolView {
  number: number; // from 1
  rule: string; // "fallback" when the bout order is our own
  fencers: PoolFencer[];
  bouts: PoolBout[]; // in fencing order
  lines: RankingLine[];
  place: string; // opaque: sent back in place acts
  where: Where;
  second: { place: string; where: Where } | null;
  problem?: string;
}

export interface PoolRound {
  draw: string;
  pools: PoolView[];
  moves: { fencer: SeededFencer; from: number; to: number }[]; // pool indexes from 0
  clashes: { pool: number; value: string; ids: string[]; byHand: boolean; criterion?: string }[];
  byHand: { fencer: SeededFencer; from: number; to: number; reason: string }[];
  late: { fencer: SeededFencer; pool: number }[];
  fenced: number;
  bouts: number;
  ranking: RoundRankingLine[];
  out: { fencer: SeededFencer; status: 'withdrew' | 'excluded'; started: boolean }[];
  exempt: string[];
  eliminated: { fencer: SeededFencer; note: Phrase }[];
  cut: SeededFencer[];
  unplaced: { fencer: SeededFencer; note: Phrase }[];
  stale: boolean;
}

// A drawn pools stage's tools, computed by the host: every place to give a piste and referee
// to, who is here but in no pool and where they may be added, and the move form's choices.
export interface PoolTools {
  places: { place: string; pool: number; slot: 1 | 2; where: Where }[];
  late: boolean; // fencers may be added to this round
  latePools: { pool: number; count: number; full: boolean; label: Message }[];
  latePool: number | null; // the first smallest pool with room
  moveWho: { id: string; pool: number; label: Message }[];
  moveTo: { pool: number; count: number; label: Message }[];
}

export type DeriveSlice = 'all' | 'advanced' | 'eliminated' | 'men' | 'women' | 'selected';

// Who a stage offers a new event, and the panel's rules as the host decides them.
export interface DeriveOffer {
  candidates: {
    id: string;
    name: string;
    club: string;
    gender: string; // 'men', 'women' or ''
    place: number | null;
    group: 'advanced' | 'eliminated';
  }[];
  // the slices offered, in the order of their buttons, each with the ids it ticks; `gender` is
  // the new event's (null: the parent's), `plate` proposes the parent's category as its plate
  slices: { slice: Exclude<DeriveSlice, 'selected'>; count: number; fencers: string[]; gender: 'men' | 'women' | null; plate: boolean }[];
  // the slice the panel opens on when the parent is mixed, and otherwise
  opening: { mixed: DeriveSlice; other: DeriveSlice };
}

// Where a derived event's fencers came from (the "status" part's `source`).
export interface SourceStatus {
  source: { event: string; stage: number; draw: string; slice: DeriveSlice; order: string[] };
  parentStage: { id: string; kind: 'pools' | 'de'; stage: number; ordinal: number } | null;
  stale: boolean;
  currentDraw: string;
  currentOrder: string[];
  name: Message; // the source stage's name
  refresh: boolean; // "Refresh from source" is offered
}

export interface StatusPart {
  event: string;
  source: SourceStatus | null;
}

export interface StagePart {
  id: string; // the tab's id: "pools", "pools-2", "elimination"
  tag: string; // "" for the first stage of its kind, else "-{ordinal}"
  kind: 'pools' | 'de';
  stage: number;
  ordinal: number;
  spec: Record<string, unknown>;
  before: { draw: string; from: 'pools' | 'de'; complete: boolean; remaining: number } | null;
  drawn: boolean;
  // pools stages
  cut?: { keep: number | null; percent: boolean } | null;
  pools?: PoolRound | null;
  // what a drawn pools stage's tools offer (null until drawn)
  tools?: PoolTools | null;
  // direct eliminations: the drawn tableau (null until made)
  tableau?: TableauView | null;
  // pools stages: what the section says, worked out by the host (TableauStagePart for 'de')
  screen?: PoolsScreen;
  // who the stage offers a new event (null while nobody)
  derive?: DeriveOffer | null;
}

// A direct-elimination stage's part: the same members, with the tableau section's screen.
export type TableauStagePart = Omit<StagePart, 'kind' | 'screen'> & { kind: 'de'; screen?: TableauScreen };

// A pools stage's section before and at the draw, and the drawn round's notices.
export interface PoolsScreen {
  heading: Message;
  state: 'waiting' | 'drawable' | 'drawn';
  seeding: Message | null; // the first stage until it is drawn
  exempt: Message | null; // the drawn first stage's exempt fencers
  missing: { count: number; alert: Message; putBack: Message; canPutBack: boolean } | null;
  bringBack: boolean; // a thrown-away draw can come back
  waiting: Message | null; // why the round cannot be drawn yet
  draw: PoolsDrawForm | null;
  stale: Message | null;
  moved: { summary: Message; text: Message } | null;
  clashes: Message[];
  throwQuestion: Message | null; // asked before throwing away a draw with scores
  ranking: RoundRankingScreen | null; // once a bout is decided or a fencer is out
}

// The ranking after a drawn pools round; its rows are the round's `ranking` and `out`.
export interface RoundRankingScreen {
  heading: Message;
  progress: Message;
  counts: Message | null; // this round alone or combined, when the stage before is pools
  // where the cut that follows falls: the ranked fencers before the line, and the line's text
  cut: { through: number; line: Message } | null;
}

export interface PoolsDrawForm {
  count: number; // fencers to draw
  exempt: Message | null;
  legend: Message;
  name: string; // the radio group's name
  options: { sizes: number[]; label: Message }[];
  preselected: number; // by the default rule, before any remembered choice
  wheelchair: { offered: boolean; ticked: boolean };
  button: Message;
}

// ---- A direct-elimination stage ----

export interface TableauBout {
  key: string;
  name: string; // its round's English name
  number: number; // in its round, from 1
  top: SeededFencer | null;
  bottom: SeededFencer | null;
  bye: boolean;
  hits: [number, number] | null; // top's first; null when not fenced
  winner: BoutSide | null;
  out: 'withdrew' | 'excluded' | null; // the loser's, when decided without fencing
  place: string; // opaque: sent back in tableau, place and card acts
  where: Where;
  label: Phrase; // the bout's name on its cards
}

export interface TableauTable {
  id: string; // the round's id: "main-{size}", "r-{n}", "final-{size}", a placement bracket's id
  size: number;
  name: string;
  bouts: TableauBout[];
}

// The drawn tableau as the engine rebuilt it (printing and results read it; the screen's rounds
// carry the same bouts for the bracket).
export interface TableauView {
  id: string;
  to: number; // 1: fenced to the final; else how many advance
  repechageFrom: number | null;
  placement: number | null;
  seeds: SeededFencer[];
  advancing: SeededFencer[];
  exempt: string[];
  tables: TableauTable[];
  repechage: (TableauTable & { round: number; waiting: boolean })[];
  final: TableauTable[];
  finalWaiting: boolean;
  placements: (TableauTable & { from: number; to: number })[];
  third: TableauBout | null;
  swaps: { round: string; moved: SeededFencer; swappedWith: SeededFencer }[];
  ready: string[]; // bout keys: both fencers, no winner
  remaining: number;
  finished: boolean;
  places: { place: number; fencer: SeededFencer; note: Phrase }[];
  unplaced: { fencer: SeededFencer; note: Phrase }[];
  stale: boolean;
}

// A bout as the bracket shows it.
export interface TableauScreenBout extends TableauBout {
  // not a bye, both fencers, no winner: fenced next (class `ready`)
  ready: boolean;
  // under the rows: "X won on priority." or "X withdrew." / "X was excluded."; null otherwise
  note: Phrase | null;
  // the "No bout" choice as it stands
  choice: NoBoutChoice;
}

export interface TableauRound {
  id: string;
  anchor: string; // "de-{id}" for the first stage, "de-{ordinal}-{id}" after
  name: Phrase; // the round's name in the page language
  hits: number; // the number fields' maximum
  waiting: boolean; // waiting for feeding rounds: "Waiting for feeding rounds…" instead of progress
  // "All n bouts in" / "n of m bouts in, so far" with the bar's values; null without bouts to fence
  progress: { text: Message; fenced: number; bouts: number } | null;
  bouts: TableauScreenBout[];
}

// A direct-elimination stage's section: the make form before the tableau, the bracket after.
export interface TableauScreen {
  heading: Message;
  state: 'waiting' | 'makeable' | 'made';
  bringBack: boolean; // a thrown-away tableau can come back (only while none is made)
  waiting: Message | null; // why the tableau cannot be made yet
  // who goes in, the cut's ties, the byes sentence, the button (class `through`)
  make: { through: Message; cut: Message | null; byes: Message | null; button: Message } | null;
  // first stage, made: present fencers not in the tableau, each with its alert; then either
  // `lateFenced` (bouts were fenced: only throwing away adds them) or the `remake` button's text
  // (sends tableau_make)
  late: { fencer: NamedFencer; alert: Message }[];
  lateFenced: Message | null;
  remake: Message | null;
  stale: Message | null;
  // throwing away asks first ("This removes the tableau…") when a bout that is not a bye was won
  throwAsks: boolean;
  slips: number; // ready bouts: the slips button's count (disabled at 0)
  // the bout slips, in the tableau's ready order: `label` leaves out the stage, `target` the hits
  slipBouts: (TableauBout & { target: number })[];
  derive: boolean; // "Create event from this round" is offered
  // a qualifying elimination's panel: nobody fences, or every bout is in
  advancing: Message | null;
  // one link per round (class `choice-links`); `label` is the accessible name
  nav: { anchor: string; name: Phrase; ready: number; label: Phrase }[];
  swaps: Message[];
  // consecutive rounds of one section; `heading` null when there is a single group
  groups: { heading: Message | null; rounds: TableauRound[] }[];
}

// ---- The results part ("results") ----

// The event's places as far as they are known: `final` once its last stage is over. A note is
// empty or a message ("Withdrew", "Excluded", "Did not finish", "Did not start").
export interface EventResults {
  final: boolean;
  places: { place: number; fencer: SeededFencer; note: Phrase }[];
  unplaced: { fencer: SeededFencer; note: Phrase }[];
}

export interface ResultsPart {
  results: EventResults | null;
}

// ---- The cards part ----

export interface NamedFencer {
  id: string;
  name: string;
}

export interface EventCard {
  card: string; // the card id, sent back to take it back
  fencer: string;
  name: string; // empty for a fencer since removed
  colour: CardColour;
  // the bout's label; an older card's label as it was noted, in that page's language; or empty
  at: Phrase;
  bout: string; // the bout it was noted against, as cardBouts' `bout`; empty when none is known
  by: string;
}

// A bout a card may be noted against: pool bouts not annulled, tableau bouts with both fencers.
export interface CardBout {
  stage: string;
  // what a card noted against it holds as its `at`: the pool bout's `key` or the tableau bout's
  // `place`, as the stage parts carry them
  bout: string;
  label: Phrase;
  fencers: [NamedFencer, NamedFencer]; // right (or top) first
}

export interface CardsPart {
  cards: EventCard[]; // in the order given
  // black cards whose fencer is not excluded yet
  blackCards: { card: string; fencer: string; name: string; at: Phrase }[];
  cardBouts: CardBout[];
}
