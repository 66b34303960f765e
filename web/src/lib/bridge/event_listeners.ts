import type { EventHandler } from './transport';

// Handlers per event name. One failing handler must not keep the event from the others.
export class EventListeners {
  #handlers = new Map<string, Set<EventHandler>>();

  add(event: string, handler: EventHandler): () => void {
    let set = this.#handlers.get(event);
    if (!set) this.#handlers.set(event, (set = new Set()));
    // Wrapped, so that subscribing one function twice gives two independent subscriptions.
    const entry: EventHandler = (payload) => handler(payload);
    set.add(entry);
    return () => {
      set.delete(entry);
      if (set.size === 0 && this.#handlers.get(event) === set) this.#handlers.delete(event);
    };
  }

  get size(): number {
    let count = 0;
    for (const set of this.#handlers.values()) count += set.size;
    return count;
  }

  deliver(event: string, payload: unknown): void {
    const set = this.#handlers.get(event);
    if (!set) return;
    for (const handler of [...set]) {
      try {
        handler(payload);
      } catch (failure) {
        console.error(failure);
      }
    }
  }
}
