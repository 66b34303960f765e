// What a tableau section remembers between acts and forgets on reload: a level score waiting for
// its priority answer, and the outcome of an act on a bout that was not carried out (a score the
// host could not take, a choice it refused), told under that bout by `outcomeText`. The host
// reads, checks and writes every score; this only keeps its answer beside the bout it was typed
// for.

import type { ActOutcome, BoutSide, EventAct, NoBoutChoice } from '../event_contract';

export type Ask = (act: EventAct) => Promise<ActOutcome>;


export class TableauScoring {
  #ask: Ask;
  #level = $state.raw<Record<string, number>>({});
  #problem = $state.raw<Record<string, ActOutcome>>({});

  constructor(ask: Ask) {
    this.#ask = ask;
  }

  level(place: string): number | null {
    return this.#level[place] ?? null;
  }

  problem(place: string): ActOutcome | null {
    return this.#problem[place] ?? null;
  }

  // The bout's two fields as typed, top's first: the host writes, waits for the other field,
  // answers a problem, or a level score to ask about.
  async typeHits(place: string, top: string, bottom: string): Promise<void> {
    this.#forget(place);
    this.#take(place, await this.#ask({ act: 'tableau_hits', place, top, bottom }));
  }

  // The priority question answered with the fencer who won.
  async priority(place: string, winner: BoutSide): Promise<void> {
    const hits = this.#level[place];
    if (hits === undefined) return;
    const outcome = await this.#ask({ act: 'tableau_priority', place, hits, winner });
    if (outcome.done) this.#setLevel(place, null);
    else this.#setProblem(place, outcome);
  }

  // "No bout": a withdrawal or exclusion decides the bout for the other fencer; "It’s fenced"
  // empties it.
  async noBout(place: string, choice: NoBoutChoice): Promise<boolean> {
    this.#forget(place);
    const outcome = await this.#ask({ act: 'tableau_no_bout', place, choice });
    if (!outcome.done) this.#setProblem(place, outcome);
    return outcome.done;
  }

  #take(place: string, outcome: ActOutcome): void {
    if (outcome.level !== undefined) this.#setLevel(place, outcome.level);
    else if (!outcome.done) this.#setProblem(place, outcome);
  }

  #forget(place: string): void {
    this.#setLevel(place, null);
    this.#setProblem(place, null);
  }

  #setLevel(place: string, hits: number | null): void {
    const { [place]: _, ...rest } = this.#level;
    this.#level = hits === null ? rest : { ...rest, [place]: hits };
  }

  #setProblem(place: string, outcome: ActOutcome | null): void {
    const { [place]: _, ...rest } = this.#problem;
    this.#problem = outcome === null ? rest : { ...rest, [place]: outcome };
  }
}
