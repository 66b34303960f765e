import { describe, expect, it } from 'vitest';
import { chooseTransportKind, type BridgeScope, type TransportKind } from './transport';
import { hostEventName, WebViewTransport } from './webview_transport';

const postMessage = async () => 'null';

describe('chooseTransportKind', () => {
  const cases: { name: string; scope: unknown; kind: TransportKind }[] = [
    { name: 'a plain browser', scope: {}, kind: 'serve' },
    { name: 'WebKit without message handlers', scope: { webkit: {} }, kind: 'serve' },
    { name: 'message handlers without ours', scope: { webkit: { messageHandlers: { other: { postMessage } } } }, kind: 'serve' },
    { name: 'our handler without postMessage', scope: { webkit: { messageHandlers: { bridge: {} } } }, kind: 'serve' },
    { name: 'the desktop window', scope: { webkit: { messageHandlers: { bridge: { postMessage } } } }, kind: 'webview' },
  ];
  it.each(cases)('$name: $kind', ({ scope, kind }) => {
    expect(chooseTransportKind(scope as BridgeScope)).toBe(kind);
  });
});

// The web view itself only runs inside the desktop window; this stands in for its message
// handler with the behaviour the host gives it: a JSON string back, or a rejection.
class HandlerStandIn {
  sent: string[] = [];
  answer: () => Promise<unknown> = async () => 'null';
  postMessage = (message: string) => {
    this.sent.push(message);
    return this.answer();
  };
}

describe('WebViewTransport', () => {
  it('sends one JSON string and parses the JSON string it gets back', async () => {
    const handler = new HandlerStandIn();
    handler.answer = async () => '{"port":50100,"listening":true,"problem":null,"addresses":[]}';
    const transport = new WebViewTransport(handler, new EventTarget());
    await expect(transport.invoke('cyrano_status', {})).resolves.toEqual({
      port: 50100,
      listening: true,
      problem: null,
      addresses: [],
    });
    await transport.invoke('cyrano_send', { piste: 'RED', text: '|EFP1|HELLO|RED|' });
    expect(handler.sent.map((message) => JSON.parse(message))).toEqual([
      { cmd: 'cyrano_status', args: {} },
      { cmd: 'cyrano_send', args: { piste: 'RED', text: '|EFP1|HELLO|RED|' } },
    ]);
  });

  it.each([
    { name: 'an Error', rejection: new Error('No machine on that piste'), text: 'No machine on that piste' },
    { name: 'a plain text', rejection: 'Command not allowed: x', text: 'Command not allowed: x' },
    { name: 'an object with a message', rejection: { message: 'Not listening on port 50100' }, text: 'Not listening on port 50100' },
    { name: 'nothing', rejection: undefined, text: 'The host did not answer' },
  ])('rejects with the refusal text when the host rejects with $name', async ({ rejection, text }) => {
    const handler = new HandlerStandIn();
    handler.answer = () => Promise.reject(rejection);
    const transport = new WebViewTransport(handler, new EventTarget());
    await expect(transport.invoke('cyrano_send', {})).rejects.toThrow(new Error(text));
  });

  it('delivers host events by name until unsubscribed, and ignores malformed ones', () => {
    const window = new EventTarget();
    const transport = new WebViewTransport(new HandlerStandIn(), window);
    const heard: unknown[] = [];
    const stop = transport.listen('cyrano', (payload) => heard.push(payload));
    const send = (detail: unknown) => window.dispatchEvent(new CustomEvent(hostEventName, { detail }));

    send({ event: 'cyrano', payload: { piste: '3', text: '|EFP1|INFO|3|' } });
    send({ event: 'updating', payload: 0.5 });
    send('not an object');
    send({ payload: 1 });
    stop();
    send({ event: 'cyrano', payload: { piste: '4', text: '' } });

    expect(heard).toEqual([{ piste: '3', text: '|EFP1|INFO|3|' }]);
  });
});
