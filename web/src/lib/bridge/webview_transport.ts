import { EventListeners } from './event_listeners';
import { asError, type Transport, type WebViewMessageHandler } from './transport';

// The host's name for the window event that carries its events into the page.
export const hostEventName = 'varnel-host-event';

interface HostEventDetail {
  event: string;
  payload: unknown;
}

function isHostEventDetail(detail: unknown): detail is HostEventDetail {
  return typeof detail === 'object' && detail !== null && typeof (detail as HostEventDetail).event === 'string';
}

// Inside the desktop window: calls go to the web view's message handler as one JSON string and
// come back as a JSON string; events arrive as window events dispatched by the host.
export class WebViewTransport implements Transport {
  readonly kind = 'webview' as const;
  #handler: WebViewMessageHandler;
  #target: EventTarget;
  #listeners = new EventListeners();
  #attached = false;

  constructor(handler: WebViewMessageHandler, target: EventTarget) {
    this.#handler = handler;
    this.#target = target;
  }

  async invoke(command: string, args: unknown): Promise<unknown> {
    let reply: unknown;
    try {
      reply = await this.#handler.postMessage(JSON.stringify({ cmd: command, args: args ?? {} }));
    } catch (failure) {
      throw asError(failure, 'The host did not answer');
    }
    if (typeof reply !== 'string') return reply ?? null;
    try {
      return JSON.parse(reply);
    } catch {
      throw new Error('The host answered something unreadable');
    }
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    this.#attach();
    return this.#listeners.add(event, handler);
  }

  listening(): Promise<void> {
    return Promise.resolve();
  }

  #attach(): void {
    if (this.#attached) return;
    this.#attached = true;
    this.#target.addEventListener(hostEventName, (message) => {
      const detail = (message as CustomEvent<unknown>).detail;
      if (isHostEventDetail(detail)) this.#listeners.deliver(detail.event, detail.payload);
    });
  }
}
