// What a pool card remembers between acts and forgets on reload: the sheet boxes typed for a bout
// whose other box is still empty, a level score waiting for its priority answer, the message of a
// bout list entry, and the one message of the sheet (each the answer not carried out, worded where
// it is shown). The host reads and checks every score; this only decides what to keep from its answer.

import type { ActOutcome, EventAct, PoolBout, Side } from '../event_contract';

export type Ask = (act: EventAct) => Promise<ActOutcome>;

// The two sheet boxes of a bout as typed, right's first.
export interface Pair {
  right: string;
  left: string;
}

const blank = (text: string): boolean => text.trim() === '';

// A box as the sheet shows it: capitals, no spaces.
export const boxShown = (text: string): string => text.replace(/\s+/g, '').toUpperCase();

export class PoolScoring {
  #ask: Ask;
  #pending = $state.raw<Record<string, Pair>>({});
  #level = $state.raw<Record<string, number>>({});
  #problem = $state.raw<Record<string, ActOutcome>>({});
  #sheet = $state.raw<ActOutcome | null>(null);
  // A box whose text could not be read keeps that text until it is typed again.
  #unread = $state.raw<Record<string, string>>({});

  constructor(ask: Ask) {
    this.#ask = ask;
  }

  pending(bout: string): Pair | null {
    return this.#pending[bout] ?? null;
  }

  level(bout: string): number | null {
    return this.#level[bout] ?? null;
  }

  problem(bout: string): ActOutcome | null {
    return this.#problem[bout] ?? null;
  }

  get sheetMessage(): ActOutcome | null {
    return this.#sheet;
  }

  // What the row fencer's box shows: the typed text while the bout waits for its other box, else
  // the row fencer's letter and hits of a decided bout.
  box(bout: PoolBout, row: Side): { text: string; won: boolean } {
    const unread = this.#unread[`${bout.key} ${row}`];
    if (unread !== undefined) return { text: unread, won: false };
    const pair = this.#pending[bout.key];
    if (pair) {
      const text = boxShown(pair[row]);
      return { text, won: text.startsWith('V') };
    }
    if (!bout.result || bout.annulled) return { text: '', won: false };
    const won = bout.result.winner === row;
    return { text: `${won ? 'V' : 'D'}${bout.result.hits[row === 'right' ? 0 : 1]}`, won };
  }

  // A sheet box changed: its text joins the other box of the bout (typed, or the stored hits
  // without their letters) and both go to the host.
  async typeBox(bout: PoolBout, row: Side, text: string): Promise<void> {
    if (bout.annulled) return;
    this.#sheet = null;
    this.#keepUnread(bout.key, row, null);
    const before = this.#pending[bout.key];
    const base = before ?? (bout.result ? { right: `${bout.result.hits[0]}`, left: `${bout.result.hits[1]}` } : { right: '', left: '' });
    const pair = { ...base, [row]: text };
    // Held at once, so the bout's other box typed before the answer comes builds on this one.
    this.#hold(bout.key, pair);
    const outcome = await this.#ask({ act: 'bout_boxes', bout: bout.key, right: pair.right, left: pair.left });
    const ours = this.#pending[bout.key] === pair;
    if (outcome.problem?.key === 'pool_box_unread' || outcome.refused !== undefined) {
      if (ours) this.#hold(bout.key, before ?? null);
      if (outcome.problem) this.#keepUnread(bout.key, row, text);
      this.#sheet = outcome;
      return;
    }
    if (outcome.level !== undefined) {
      this.#setLevel(bout.key, outcome.level);
      return;
    }
    this.#setLevel(bout.key, null);
    if (!outcome.done) {
      // An impossible score, or a store that failed: what was typed stays in the boxes.
      this.#sheet = outcome;
      return;
    }
    if (!ours) return;
    // One box still empty: the bout waits for it. Otherwise the bout was written or emptied.
    if (blank(pair.right) === blank(pair.left)) this.#hold(bout.key, null);
  }

  // The bout list's two fields changed.
  async typeHits(bout: PoolBout, right: string, left: string): Promise<void> {
    if (bout.annulled) return;
    this.#setLevel(bout.key, null);
    this.#setProblem(bout.key, null);
    const outcome = await this.#ask({ act: 'bout_hits', bout: bout.key, right, left });
    if (outcome.level !== undefined) this.#setLevel(bout.key, outcome.level);
    else if (!outcome.done) this.#setProblem(bout.key, outcome);
    else if (!blank(right) && !blank(left)) this.#hold(bout.key, null);
  }

  // The priority question answered with the fencer who won.
  async priority(bout: PoolBout, winner: Side): Promise<void> {
    const hits = this.#level[bout.key];
    if (hits === undefined) return;
    const outcome = await this.#ask({ act: 'bout_priority', bout: bout.key, hits, winner });
    if (!outcome.done) {
      this.#setProblem(bout.key, outcome);
    } else {
      this.#setLevel(bout.key, null);
      this.#hold(bout.key, null);
    }
  }

  #hold(bout: string, pair: Pair | null): void {
    const { [bout]: _, ...rest } = this.#pending;
    this.#pending = pair ? { ...rest, [bout]: pair } : rest;
  }

  #keepUnread(bout: string, row: Side, text: string | null): void {
    const { [`${bout} ${row}`]: _, ...rest } = this.#unread;
    this.#unread = text === null ? rest : { ...rest, [`${bout} ${row}`]: text };
  }

  #setLevel(bout: string, hits: number | null): void {
    const { [bout]: _, ...rest } = this.#level;
    this.#level = hits === null ? rest : { ...rest, [bout]: hits };
  }

  #setProblem(bout: string, outcome: ActOutcome | null): void {
    const { [bout]: _, ...rest } = this.#problem;
    this.#problem = outcome === null ? rest : { ...rest, [bout]: outcome };
  }
}
