// The event page's state: the description read once, the competition's store held open, the view's
// parts with their versions, what the last exchange with the service said, and what belongs to the
// page alone (writes in flight, the undo stack, the chosen tab). Everything the page shows of the
// competition comes from the parts; every change is an act the host turns into facts.

import { invoke, listen, whenListening, type SyncStatus } from '$lib/bridge';
import { serviceRead } from '$lib/service';
import type { ActAnswer, ActOutcome, EventAct, FramePart, PartVersion, UndoRecord, ViewParts } from './event_contract';
import { readDescription, type EventDescription } from './event_description';
import { activeTab, tabOfHash } from './frame/tabs';
import { WholeValues } from './stage_pieces';

export class EventPage {
  #description = $state.raw<EventDescription | null>(null);
  #unreachable = $state(false);
  #handle = $state<number | null>(null);
  // The first view was asked for and its answer taken (or it failed and the next exchange brings it).
  #read = $state(false);
  #device = $state('');
  #parts = $state.raw<Record<string, PartVersion>>({});
  // The stage whose create-an-event panel is open: one at a time.
  deriveOpen = $state<string | null>(null);
  #lastSyncOk = $state(true);
  #waiting = $state(0);
  #refused = $state(0);
  #events = $state.raw<string[] | null>(null);
  #inFlight = $state(0);
  #writeFailed = $state(false);
  #undo = $state.raw<UndoRecord[]>([]);
  #chosen = $state<string | null>(null);

  // Answers are applied in the order they were asked for: one that comes back after a later one
  // holds older parts, so it is dropped and the parts are asked for again.
  #asked = 0;
  #applied = 0;
  #closed = false;

  readonly #whole = new WholeValues();
  readonly values = $derived(this.#whole.of(this.#parts));
  readonly frame = $derived((this.#parts.frame?.value as FramePart | undefined) ?? null);
  readonly active = $derived(activeTab(this.#chosen, this.frame));

  constructor(
    readonly competitionId: string,
    readonly eventId: string,
    // the address's hash when the page opened
    hash = '',
  ) {
    this.#chosen = tabOfHash(hash);
  }

  get description(): EventDescription | null {
    return this.#description;
  }

  get unreachable(): boolean {
    return this.#unreachable;
  }

  // The store is open and its parts were read once.
  get ready(): boolean {
    return this.#handle !== null && this.#read;
  }

  get handle(): number | null {
    return this.#handle;
  }

  get device(): string {
    return this.#device;
  }

  get lastSyncOk(): boolean {
    return this.#lastSyncOk;
  }

  get waiting(): number {
    return this.#waiting;
  }

  get refused(): number {
    return this.#refused;
  }

  get inFlight(): number {
    return this.#inFlight;
  }

  get writeFailed(): boolean {
    return this.#writeFailed;
  }

  // The service's last list of the competition's events no longer names this one.
  get removed(): boolean {
    return this.#events !== null && !this.#events.includes(this.eventId);
  }

  get undoRecord(): UndoRecord | null {
    return this.#undo.at(-1) ?? null;
  }

  get undoCount(): number {
    return this.#undo.length;
  }

  // What the page remembers for itself while it is open, by a name its component chooses (a
  // round's pool-size choice): kept when a section is drawn again, never sent to the host.
  readonly memory = $state<Record<string, unknown>>({});

  openTab = (id: string): void => {
    this.#chosen = id;
  };

  // Reads the description, opens the store and listens for other devices' changes; the function
  // returned closes the store when the page goes.
  start(): () => void {
    const stop = listen('store_synced', (synced) => {
      if (synced.handle !== this.#handle) return;
      this.#takeStatus(synced);
      if (synced.merged > 0) void this.refresh();
    });
    void this.#load();
    return () => {
      stop();
      this.#closed = true;
      this.#close();
    };
  }

  async #load(): Promise<void> {
    let answer: unknown;
    try {
      answer = await serviceRead(`/competitions/${this.competitionId}/events/${this.eventId}`);
    } catch {
      answer = null;
    }
    if (this.#closed) return;
    const description = readDescription(answer);
    if (description === null) {
      this.#unreachable = true;
      return;
    }
    this.#description = description;
    // The store's exchanges are heard only from here on: nothing of them may come before.
    await whenListening();
    let opened: { handle: number; device: string };
    try {
      opened = await invoke('store_open', { competition: this.competitionId });
    } catch {
      // The store could not be opened: nothing can be stored, which the status line says.
      this.#writeFailed = true;
      return;
    }
    if (this.#closed) {
      void invoke('store_close', { handle: opened.handle }).catch(() => {});
      return;
    }
    this.#device = opened.device;
    // The store's exchanges reach the page from the moment it is open: one that merges another
    // device's changes while the first view is on its way asks for the view again, where it was
    // lost before and the page showed nothing of them until the next merge.
    this.#handle = opened.handle;
    try {
      // Numbered before it is sent, so an answer to a refresh asked meanwhile is never overwritten.
      const asked = ++this.#asked;
      this.#apply(await invoke('event_view', { handle: opened.handle, event: this.eventId }), asked);
      this.#takeStatus(await invoke('store_status', { handle: opened.handle }));
    } catch {
      // The parts come with the next exchange or act.
    }
    this.#read = true;
  }

  #close(): void {
    const handle = this.#handle;
    this.#handle = null;
    if (handle !== null) void invoke('store_close', { handle }).catch(() => {});
  }

  // The versions held, so the host sends only the parts that changed since.
  #versions(): Record<string, string> {
    return Object.fromEntries(Object.entries(this.#parts).map(([name, part]) => [name, part.version]));
  }

  #apply(answer: ViewParts, asked: number): void {
    if (asked < this.#applied) {
      void this.refresh();
      return;
    }
    this.#applied = asked;
    const parts: Record<string, PartVersion> = {};
    for (const name of answer.order) {
      const part = answer.parts[name] ?? this.#parts[name];
      if (part) parts[name] = part;
    }
    this.#parts = parts;
  }

  #takeStatus(status: SyncStatus): void {
    this.#lastSyncOk = status.problem === null;
    this.#waiting = status.waiting;
    this.#refused = status.refused;
    if (status.events !== null) this.#events = status.events;
  }

  // Asks for the parts that changed since the versions held.
  async refresh(): Promise<void> {
    const handle = this.#handle;
    if (handle === null) return;
    const asked = ++this.#asked;
    try {
      const answer = await invoke('event_view', { handle, event: this.eventId, versions: this.#versions() });
      if (handle === this.#handle) this.#apply(answer, asked);
    } catch {
      // The next exchange asks again.
    }
  }

  // Sends one organiser action; true when it was carried out (stored, or nothing to change).
  act = async (act: EventAct): Promise<boolean> => (await this.ask(act)).done;

  // Sends one organiser action and says how it went: carried out, refused by the event's rules,
  // typed values that make no change (with the message to show where they were typed), a level
  // score to ask about, or not stored at all. What it replaced goes on the undo stack.
  ask = async (act: EventAct): Promise<ActOutcome> => {
    const handle = this.#handle;
    if (handle === null) return { done: false };
    const asked = ++this.#asked;
    const versions = this.#versions();
    this.#inFlight += 1;
    let answer: ActAnswer;
    try {
      answer = await invoke('event_act', { handle, event: this.eventId, act, versions });
    } catch {
      if (!(await this.#movedOn(handle, versions))) this.#writeFailed = true;
      return { done: false };
    } finally {
      this.#inFlight -= 1;
    }
    if (handle !== this.#handle) return { done: true };
    this.#apply(answer, asked);
    this.#takeStatus(answer.status);
    if (answer.refused !== undefined) return { done: false, refused: answer.refused };
    if (answer.problem !== undefined) return { done: false, problem: answer.problem };
    if (answer.level !== undefined) return { done: false, level: answer.level };
    if (answer.undo !== null && act.act !== 'undo') this.#undo = [...this.#undo, answer.undo];
    return answer.told === undefined ? { done: true } : { done: true, told: answer.told };
  };

  // Whether the view changed since `versions`, taking the changed parts. An act refused because
  // another device moved the event on (the clash settled there, the fencer drawn there) is no failure
  // to store: the page then shows what is now true. Refused over an unchanged view, it was the
  // storing that failed.
  async #movedOn(handle: number, versions: Record<string, string>): Promise<boolean> {
    const asked = ++this.#asked;
    try {
      const answer = await invoke('event_view', { handle, event: this.eventId, versions });
      const moved = Object.keys(answer.parts).length > 0 || answer.order.join() !== Object.keys(versions).join();
      if (handle === this.#handle) this.#apply(answer, asked);
      return moved;
    } catch {
      return false;
    }
  }

  // Writes the newest record back; an undo never goes on the stack itself.
  undo = async (): Promise<boolean> => {
    const record = this.#undo.at(-1);
    if (!record) return false;
    this.#undo = this.#undo.slice(0, -1);
    return this.act({ act: 'undo', record });
  };
}
