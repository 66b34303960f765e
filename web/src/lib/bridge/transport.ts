// The two ways the pages reach the host. Inside the desktop window the web view offers a message
// handler; in serve mode (a browser on 127.0.0.1) the same commands go over HTTP.

export type EventHandler = (payload: unknown) => void;

export interface Transport {
  readonly kind: TransportKind;
  invoke(command: string, args: unknown): Promise<unknown>;
  listen(event: string, handler: EventHandler): () => void;
  // Settles once events sent from now on reach the handlers given to `listen`.
  listening(): Promise<void>;
}

export type TransportKind = 'webview' | 'serve';

export interface WebViewMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

// The parts of `window` the choice looks at, so that it can be decided without a browser.
export interface BridgeScope {
  webkit?: { messageHandlers?: { bridge?: WebViewMessageHandler } };
}

export function webViewHandler(scope: BridgeScope): WebViewMessageHandler | undefined {
  const handler = scope.webkit?.messageHandlers?.bridge;
  return typeof handler?.postMessage === 'function' ? handler : undefined;
}

export function chooseTransportKind(scope: BridgeScope): TransportKind {
  return webViewHandler(scope) ? 'webview' : 'serve';
}

// Every failure of a call reaches the page as an Error whose message is one plain text.
export function asError(failure: unknown, fallback: string): Error {
  if (failure instanceof Error) return failure;
  if (typeof failure === 'string' && failure !== '') return new Error(failure);
  if (typeof failure === 'object' && failure !== null && 'message' in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === 'string' && message !== '') return new Error(message);
  }
  return new Error(fallback);
}
