// The sidebar's lists, read through the service client. A failed read leaves its list as it
// was; an answer that arrives after a newer read of the same list started is dropped, so a slow
// answer never overwrites a fresh one.

import { serviceRead } from '$lib/service';
import { namedList, sidebarEvents, type NamedRecord, type SidebarEvent } from './sidebar_lists';

export class SidebarLists {
  #competitions = $state<NamedRecord[]>([]);
  #venues = $state<NamedRecord[]>([]);
  #payouts = $state<NamedRecord[]>([]);
  // The events shown under one competition, kept with the competition they belong to.
  #events = $state<{ competition: string; events: SidebarEvent[] } | null>(null);
  #serials = new Map<string, number>();

  get competitions(): readonly NamedRecord[] {
    return this.#competitions;
  }

  get venues(): readonly NamedRecord[] {
    return this.#venues;
  }

  get payouts(): readonly NamedRecord[] {
    return this.#payouts;
  }

  eventsOf(competition: string): readonly SidebarEvent[] {
    return this.#events?.competition === competition ? this.#events.events : [];
  }

  // Reads every list the sidebar shows for this competition (or none) and payout flag.
  reload(competition: string | null, paidEntries: boolean): Promise<void> {
    const reads = [
      this.#read('competitions', '/competitions', (answer) => (this.#competitions = namedList(answer, 'competitions'))),
      this.#read('venues', '/venues', (answer) => (this.#venues = namedList(answer, 'venues'))),
    ];
    if (paidEntries) {
      reads.push(this.#read('payouts', '/payouts', (answer) => (this.#payouts = namedList(answer, 'payouts'))));
    } else {
      // A payouts answer still on its way must not bring the list back.
      this.#serials.set('payouts', (this.#serials.get('payouts') ?? 0) + 1);
      this.#payouts = [];
    }
    if (competition !== null) {
      const path = `/competitions/${competition}`;
      reads.push(this.#read('events', path, (answer) => (this.#events = { competition, events: sidebarEvents(answer) })));
    }
    return Promise.all(reads).then(() => undefined);
  }

  async #read(list: string, path: string, take: (answer: unknown) => unknown): Promise<void> {
    const serial = (this.#serials.get(list) ?? 0) + 1;
    this.#serials.set(list, serial);
    let answer: unknown;
    try {
      answer = await serviceRead(path);
    } catch {
      return;
    }
    if (this.#serials.get(list) === serial) take(answer);
  }
}
