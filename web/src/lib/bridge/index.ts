// The pages' one way to the host: `invoke` a command, `listen` to a host event. The transport is
// chosen when first needed: the desktop window's message handler when it exists, else HTTP.

import type { CommandAnswer, CommandArgs, CommandName, HostEventName, HostEvents } from './commands';
import { ServeTransport } from './serve_transport';
import { chooseTransportKind, webViewHandler, type BridgeScope, type Transport } from './transport';
import { WebViewTransport } from './webview_transport';

export type * from './commands';

let chosen: Transport | undefined;

function transport(): Transport {
  chosen ??= makeTransport();
  return chosen;
}

function makeTransport(): Transport {
  const scope = window as unknown as BridgeScope;
  const handler = webViewHandler(scope);
  if (chooseTransportKind(scope) === 'webview' && handler) return new WebViewTransport(handler, window);
  return new ServeTransport({ secret: pageSecret(document), fetch: window.fetch.bind(window) });
}

// Inside the desktop window, where printing and saving go through the window's own dialogues;
// else a browser, which has its own.
export function inDesktopWindow(): boolean {
  return chooseTransportKind(window as unknown as BridgeScope) === 'webview';
}

// The serve mode's per-run secret, written into the served document by the host.
export function pageSecret(page: Pick<Document, 'querySelector'>): string {
  return page.querySelector<HTMLMetaElement>('meta[name="varnel-secret"]')?.content ?? '';
}

type ArgsParameter<C extends CommandName> =
  CommandArgs<C> extends Record<string, never> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

// Runs a host command. A refusal rejects with an Error whose message is the host's text.
export function invoke<C extends CommandName>(command: C, ...[args]: ArgsParameter<C>): Promise<CommandAnswer<C>> {
  return transport().invoke(command, args ?? {}) as Promise<CommandAnswer<C>>;
}

// Subscribes to a host event; the function returned ends the subscription. Events sent before
// the subscription are not replayed, so subscribe first and then ask for the current state.
export function listen<E extends HostEventName>(event: E, handler: (payload: HostEvents[E]) => void): () => void {
  return transport().listen(event, handler as (payload: unknown) => void);
}

// Settles once the subscriptions made so far receive events (at once inside the desktop window).
export function whenListening(): Promise<void> {
  return transport().listening();
}

const externalSchemes = ['http:', 'https:', 'mailto:', 'tel:'];

// Opens an address outside the pages: inside the desktop window the host hands a new window's
// address to the system's browser; in serve mode the browser opens a tab. Other schemes are
// never opened. Answers whether the address was handed on.
export function openExternal(address: string): boolean {
  let url: URL;
  try {
    url = new URL(address, window.location.href);
  } catch {
    return false;
  }
  if (!externalSchemes.includes(url.protocol)) return false;
  window.open(url.href, '_blank', 'noopener');
  return true;
}
