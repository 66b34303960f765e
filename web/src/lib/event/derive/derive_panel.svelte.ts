// What the create-an-event panel keeps while it is open: the slice chosen, the boxes ticked and the
// new event's kind as typed. Which slices there are, what each ticks and proposes, and which the
// panel opens on are the host's (`DeriveOffer`); writing the new event is the `derive_create` act.

import { categoryLength } from '$lib/components/event_kind';
import type { DeriveOffer, DeriveSlice } from '../event_contract';

export interface ParentKind {
  weapon: string;
  gender: string;
  category: string;
}

// The parent's category as its plate: " Plate" appended (cut to fit) unless it names one already.
export function plateCategory(category: string): string {
  return /plate/i.test(category) ? category : `${category} Plate`.slice(0, categoryLength);
}

export class DerivePanelState {
  slice = $state<DeriveSlice>('all');
  ticked = $state.raw<ReadonlySet<string>>(new Set());
  weapon = $state('');
  gender = $state('');
  category = $state('');
  sending = $state(false);
  // the one sentence shown when the event could not be created
  failure = $state<string | null>(null);

  #offer: DeriveOffer;
  #parent: ParentKind;

  constructor(offer: DeriveOffer, parent: ParentKind) {
    this.#offer = offer;
    this.#parent = parent;
    this.weapon = parent.weapon;
    this.choose(parent.gender === 'mixed' ? offer.opening.mixed : offer.opening.other);
  }

  // The offer as the stage now stands: ticked fencers the stage no longer offers are dropped.
  update(offer: DeriveOffer): void {
    this.#offer = offer;
    const offered = new Set(offer.candidates.map((candidate) => candidate.id));
    if ([...this.ticked].some((id) => !offered.has(id))) this.ticked = new Set([...this.ticked].filter((id) => offered.has(id)));
  }

  // Ticks exactly the slice's fencers and proposes its kind of event.
  choose(slice: DeriveSlice): void {
    const offered = this.#offer.slices.find((each) => each.slice === slice);
    if (!offered) return;
    this.slice = slice;
    this.ticked = new Set(offered.fencers);
    this.gender = offered.gender ?? this.#parent.gender;
    this.category = offered.plate ? plateCategory(this.#parent.category) : this.#parent.category;
  }

  toggle(id: string, on: boolean): void {
    const ticked = new Set(this.ticked);
    if (on) ticked.add(id);
    else ticked.delete(id);
    this.ticked = ticked;
    this.slice = 'selected';
  }

  get count(): number {
    return this.ticked.size;
  }

  // What the act sends: the ids only when ticked by hand, in the stage's order.
  get selected(): string[] {
    if (this.slice !== 'selected') return [];
    return this.#offer.candidates.map((candidate) => candidate.id).filter((id) => this.ticked.has(id));
  }
}
