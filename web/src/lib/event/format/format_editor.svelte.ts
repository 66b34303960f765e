// The format tab's own state: which control's last change the host did not take, and what was
// typed into a number field until the host has taken it.

import type { EventAct } from '../event_contract';

export type SendAct = (act: EventAct) => Promise<boolean>;

export class FormatEditor {
  #send: SendAct;
  #refused = $state<string | null>(null);
  #busy = 0;

  constructor(send: SendAct) {
    this.#send = send;
  }

  // The control whose change was last refused; its sentence shows beside it until the next
  // change is taken, wherever that change was made.
  get refused(): string | null {
    return this.#refused;
  }

  refusedAt(control: string): boolean {
    return this.#refused === control;
  }

  // An act that moves the items about (a preset, an insert, a remove, a move) names items by
  // their place in the list as it is shown. While another act is on its way the list may be
  // about to change, so a second click (a double click, or a quick one elsewhere) is dropped
  // rather than sent with places that no longer hold.
  async reshape(control: string, act: EventAct): Promise<boolean> {
    if (this.#busy > 0) return false;
    return this.send(control, act);
  }

  async send(control: string, act: EventAct): Promise<boolean> {
    this.#busy += 1;
    let taken = false;
    try {
      taken = await this.#send(act);
    } catch {
      taken = false;
    } finally {
      this.#busy -= 1;
    }
    this.#refused = taken ? null : control;
    return taken;
  }
}

// A number field's text: what the host stored, or what was typed while it is being sent and
// after the host refused it, so nothing typed is lost.
export class TypedNumber {
  #typed = $state<string | null>(null);

  shown(stored: string): string {
    return this.#typed ?? stored;
  }

  get typed(): string | null {
    return this.#typed;
  }

  async send(text: string, send: (text: string) => Promise<boolean>): Promise<boolean> {
    this.#typed = text;
    const taken = await send(text);
    // Taken: the field shows the stored value again, which may differ from what was typed
    // ("7.9" is stored as 7, "0" in a cut as no cut).
    if (taken && this.#typed === text) this.#typed = null;
    return taken;
  }
}
