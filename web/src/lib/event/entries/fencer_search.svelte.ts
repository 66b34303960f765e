// The find-a-fencer box's state: a search starts once the typing pauses (or at once on Enter),
// and only the latest search started may change what the box shows, so a slow answer to an
// earlier text never replaces the answer to what is typed now.

import type { FindAnswer } from './lookups';

export const searchDelay = 200;
export const searchFrom = 3;

export type SearchShown =
  | { kind: 'idle' }
  | { kind: 'searching' }
  // `nation`: the country the search was made in, for the "none found" line
  | { kind: 'answer'; answer: FindAnswer; nation: string };

export type Find = (query: string, nation: string) => Promise<FindAnswer>;

const failed: FindAnswer = { fencers: [], problem: 'search_failed', bfFailed: false };

export class FencerSearch {
  #query = $state('');
  #nation = $state('');
  #shown = $state<SearchShown>({ kind: 'idle' });
  #note = $state<string | null>(null);
  #timer: ReturnType<typeof setTimeout> | null = null;
  #latest = 0;

  constructor(
    private readonly find: Find,
    nation: string,
  ) {
    this.#nation = nation;
  }

  get query(): string {
    return this.#query;
  }

  get nation(): string {
    return this.#nation;
  }

  get shown(): SearchShown {
    return this.#shown;
  }

  // The confirmation of the last fencer added from the results.
  get note(): string | null {
    return this.#note;
  }

  #searchable(): boolean {
    return this.#query.trim().length >= searchFrom;
  }

  #cancelTimer(): void {
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
  }

  // Too short a text shows nothing, and an answer still on its way is no longer wanted.
  #forget(): void {
    this.#cancelTimer();
    this.#latest += 1;
    this.#shown = { kind: 'idle' };
    this.#note = null;
  }

  type(text: string): void {
    this.#query = text;
    if (!this.#searchable()) {
      this.#forget();
      return;
    }
    this.#cancelTimer();
    this.#timer = setTimeout(() => void this.search(), searchDelay);
  }

  // Enter: no waiting.
  enter(): void {
    this.#cancelTimer();
    if (this.#searchable()) void this.search();
  }

  choose(nation: string): void {
    this.#nation = nation;
    this.enter();
  }

  async search(): Promise<void> {
    this.#cancelTimer();
    const mine = ++this.#latest;
    const query = this.#query.trim();
    const nation = this.#nation;
    this.#shown = { kind: 'searching' };
    this.#note = null;
    let answer: FindAnswer;
    try {
      answer = await this.find(query, nation);
    } catch {
      answer = failed;
    }
    if (mine === this.#latest) this.#shown = { kind: 'answer', answer, nation };
  }

  // A fencer was added from the results: the box starts again, saying so.
  added(note: string): void {
    this.#query = '';
    this.#forget();
    this.#note = note;
  }

  stop(): void {
    this.#cancelTimer();
    this.#latest += 1;
  }
}
