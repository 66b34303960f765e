import { EventListeners } from './event_listeners';
import { ServerSentEventParser } from './server_sent_events';
import type { Transport } from './transport';

export const secretHeader = 'x-varnel-secret';
// Which page load a request comes from: the host closes the stores a page left open once the
// event stream of that page load has ended.
export const pageHeader = 'x-varnel-page';

function newPageId(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

export interface ServeTransportOptions {
  secret: string;
  fetch: typeof globalThis.fetch;
  // Where the bridge lives; the page's own origin when empty.
  base?: string;
  // Pause before the event stream is opened again after it dropped.
  reconnectMilliseconds?: number;
}

// Serve mode: commands are POST requests and host events a server-sent event stream, each
// carrying the per-run secret that the served page received in its document.
export class ServeTransport implements Transport {
  readonly kind = 'serve' as const;
  #secret: string;
  #page = newPageId();
  #fetch: typeof globalThis.fetch;
  #base: string;
  #reconnectMilliseconds: number;
  #listeners = new EventListeners();
  #stream: AbortController | undefined;
  #connected = false;
  #waiting: (() => void)[] = [];

  constructor(options: ServeTransportOptions) {
    this.#secret = options.secret;
    this.#fetch = options.fetch;
    this.#base = options.base ?? '';
    this.#reconnectMilliseconds = options.reconnectMilliseconds ?? 1000;
  }

  async invoke(command: string, args: unknown): Promise<unknown> {
    let response: Response;
    try {
      response = await this.#fetch(`${this.#base}/bridge/${encodeURIComponent(command)}`, {
        method: 'POST',
        headers: { [secretHeader]: this.#secret, [pageHeader]: this.#page, 'content-type': 'application/json' },
        body: JSON.stringify(args ?? {}),
      });
    } catch {
      throw new Error('Varnel is not reachable');
    }
    if (response.status === 422) throw new Error((await response.text()) || 'Refused');
    if (response.status !== 200) throw new Error(`Varnel answered with status ${response.status}`);
    const text = await response.text();
    if (text === '') return null;
    try {
      return JSON.parse(text);
    } catch {
      throw new Error('Varnel answered something unreadable');
    }
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    const remove = this.#listeners.add(event, handler);
    if (!this.#stream) this.#open();
    return () => {
      remove();
      if (this.#listeners.size === 0) this.#close();
    };
  }

  // Settles when the event stream is up, or at its first failure: a caller that waits for it
  // before asking for state must not wait for ever when the host is gone.
  listening(): Promise<void> {
    if (!this.#stream || this.#connected) return Promise.resolve();
    return new Promise((resolve) => this.#waiting.push(resolve));
  }

  #open(): void {
    const stream = new AbortController();
    this.#stream = stream;
    void this.#run(stream.signal);
  }

  #close(): void {
    this.#stream?.abort();
    this.#stream = undefined;
    this.#connected = false;
    this.#settleWaiting();
  }

  #settleWaiting(): void {
    const waiting = this.#waiting;
    this.#waiting = [];
    for (const resolve of waiting) resolve();
  }

  async #run(signal: AbortSignal): Promise<void> {
    while (!signal.aborted) {
      try {
        const response = await this.#fetch(`${this.#base}/bridge/events`, {
          headers: { [secretHeader]: this.#secret, [pageHeader]: this.#page, accept: 'text/event-stream' },
          cache: 'no-store',
          signal,
        });
        if (response.ok && response.body) {
          this.#connected = true;
          this.#settleWaiting();
          await this.#read(response.body, signal);
        }
      } catch {
        // A dropped or refused stream is opened again below; there is nobody to tell.
      }
      if (this.#stream?.signal === signal) this.#connected = false;
      this.#settleWaiting();
      if (signal.aborted) return;
      await pause(this.#reconnectMilliseconds, signal);
    }
  }

  async #read(body: ReadableStream<Uint8Array>, signal: AbortSignal): Promise<void> {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    const parser = new ServerSentEventParser();
    try {
      for (;;) {
        const { value, done } = await reader.read();
        if (done || signal.aborted) return;
        for (const { event, data } of parser.push(decoder.decode(value, { stream: true }))) {
          let payload: unknown;
          try {
            payload = JSON.parse(data);
          } catch {
            continue;
          }
          this.#listeners.deliver(event, payload);
        }
      }
    } finally {
      reader.releaseLock();
    }
  }
}

function pause(milliseconds: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(done, milliseconds);
    signal.addEventListener('abort', done, { once: true });
    function done() {
      clearTimeout(timer);
      signal.removeEventListener('abort', done);
      resolve();
    }
  });
}
