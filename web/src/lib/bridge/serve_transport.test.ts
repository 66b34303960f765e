import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach, describe, expect, it } from 'vitest';
import { ServeTransport } from './serve_transport';

// A small bridge server on 127.0.0.1 that behaves as serve mode does at the HTTP level.
class BridgeServer {
  server: Server;
  requests: { url: string; secret: string | undefined; page: string | undefined; type: string | undefined; body: string }[] =
    [];
  streams: ServerResponse[] = [];
  streamsOpened = 0;
  streamClosed = false;
  answers = new Map<string, { status: number; body: string }>();

  constructor() {
    this.server = createServer((request, response) => void this.#handle(request, response));
  }

  async start(): Promise<string> {
    await new Promise<void>((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    return `http://127.0.0.1:${(this.server.address() as AddressInfo).port}`;
  }

  stop(): Promise<void> {
    for (const stream of this.streams) stream.destroy();
    this.server.closeAllConnections();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }

  send(event: string, payload: unknown, pieces = 1): void {
    const text = `event: ${event}\ndata: ${JSON.stringify(payload)}\n\n`;
    const size = Math.ceil(text.length / pieces);
    for (let at = 0; at < text.length; at += size) this.streams.at(-1)?.write(text.slice(at, at + size));
  }

  async #handle(request: IncomingMessage, response: ServerResponse): Promise<void> {
    let body = '';
    for await (const piece of request) body += piece;
    const secret = request.headers['x-varnel-secret'] as string | undefined;
    const page = request.headers['x-varnel-page'] as string | undefined;
    this.requests.push({ url: request.url ?? '', secret, page, type: request.headers['content-type'], body });
    if (request.url === '/bridge/events') {
      this.streamsOpened += 1;
      response.writeHead(200, { 'content-type': 'text/event-stream' });
      response.flushHeaders();
      response.on('close', () => (this.streamClosed = true));
      this.streams.push(response);
      return;
    }
    const answer = this.answers.get(request.url ?? '') ?? { status: 404, body: 'Not found' };
    response.writeHead(answer.status, { 'content-type': answer.status === 200 ? 'application/json' : 'text/plain' });
    response.end(answer.body);
  }
}

async function eventually(check: () => boolean): Promise<void> {
  for (let tries = 0; tries < 200 && !check(); tries++) await new Promise((resolve) => setTimeout(resolve, 10));
  expect(check()).toBe(true);
}

let server: BridgeServer;

async function connect(): Promise<ServeTransport> {
  server = new BridgeServer();
  const base = await server.start();
  return new ServeTransport({ secret: 's3cret', fetch: globalThis.fetch, base, reconnectMilliseconds: 20 });
}

afterEach(async () => {
  await server?.stop();
});

describe('ServeTransport commands', () => {
  it('names its page load on every command and on its event stream, so the host can close what it leaves', async () => {
    const transport = await connect();
    server.answers.set('/bridge/store_open', { status: 200, body: '{"handle":1}' });
    await transport.invoke('store_open', { competition: 'c' });
    transport.listen('store_synced', () => {});
    await transport.listening();
    const base = `http://127.0.0.1:${(server.server.address() as AddressInfo).port}`;
    const other = new ServeTransport({ secret: 's3cret', fetch: globalThis.fetch, base });
    await other.invoke('store_open', { competition: 'c' });
    const pages = server.requests.map((request) => request.page);
    expect(pages[0]).toMatch(/^[0-9a-f]{32}$/);
    expect(pages[1]).toBe(pages[0]);
    expect(pages[2]).toMatch(/^[0-9a-f]{32}$/);
    expect(pages[2]).not.toBe(pages[0]);
  });

  it('posts the arguments as JSON with the secret and reads the JSON answer', async () => {
    const transport = await connect();
    server.answers.set('/bridge/cyrano_status', { status: 200, body: '{"port":50100,"listening":false}' });
    server.answers.set('/bridge/cyrano_send', { status: 200, body: 'null' });

    await expect(transport.invoke('cyrano_status', {})).resolves.toEqual({ port: 50100, listening: false });
    await expect(transport.invoke('cyrano_send', { piste: 'Ł 1', text: 'x' })).resolves.toBeNull();

    expect(server.requests).toEqual([
      { url: '/bridge/cyrano_status', secret: 's3cret', page: expect.any(String), type: 'application/json', body: '{}' },
      {
        url: '/bridge/cyrano_send',
        secret: 's3cret',
        page: expect.any(String),
        type: 'application/json',
        body: '{"piste":"Ł 1","text":"x"}',
      },
    ]);
  });

  it.each([
    { status: 422, body: 'No machine on that piste', text: 'No machine on that piste' },
    { status: 422, body: '', text: 'Refused' },
    { status: 403, body: 'Forbidden', text: 'Varnel answered with status 403' },
    { status: 200, body: '{"cut', text: 'Varnel answered something unreadable' },
  ])('a $status answer "$body" rejects with "$text"', async ({ status, body, text }) => {
    const transport = await connect();
    server.answers.set('/bridge/cyrano_send', { status, body });
    await expect(transport.invoke('cyrano_send', {})).rejects.toThrow(new Error(text));
  });

  it('rejects with a short text when nothing answers', async () => {
    const transport = await connect();
    await server.stop();
    await expect(transport.invoke('cyrano_status', {})).rejects.toThrow(new Error('Varnel is not reachable'));
  });
});

describe('ServeTransport events', () => {
  it('opens one stream for all subscriptions and delivers events split across pieces', async () => {
    const transport = await connect();
    const cyrano: unknown[] = [];
    const updating: unknown[] = [];
    transport.listen('cyrano', (payload) => cyrano.push(payload));
    transport.listen('updating', (payload) => updating.push(payload));
    await transport.listening();
    expect(server.streamsOpened).toBe(1);
    expect(server.requests[0].secret).toBe('s3cret');

    server.send('cyrano', { piste: '3', text: '|EFP1|INFO|3|' }, 7);
    server.send('updating', 0.5);
    server.streams[0].write('event: cyrano\ndata: {not json\n\n');
    server.send('cyrano', { piste: '4', text: '' });

    await eventually(() => cyrano.length === 2 && updating.length === 1);
    expect(cyrano).toEqual([
      { piste: '3', text: '|EFP1|INFO|3|' },
      { piste: '4', text: '' },
    ]);
    expect(updating).toEqual([0.5]);
  });

  it('opens the stream again after it dropped', async () => {
    const transport = await connect();
    const heard: unknown[] = [];
    transport.listen('cyrano', (payload) => heard.push(payload));
    await transport.listening();
    server.streams[0].end();
    await eventually(() => server.streamsOpened === 2);
    await transport.listening();
    server.send('cyrano', { piste: 'after', text: '' });
    await eventually(() => heard.length === 1);
  });

  it('closes the stream when the last subscription ends', async () => {
    const transport = await connect();
    const stopFirst = transport.listen('cyrano', () => {});
    const stopSecond = transport.listen('updating', () => {});
    await transport.listening();
    stopFirst();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.streamClosed).toBe(false);
    stopSecond();
    await eventually(() => server.streamClosed);
    await new Promise((resolve) => setTimeout(resolve, 60));
    expect(server.streamsOpened).toBe(1);
  });

  it('stops waiting for the stream when the host cannot be reached', async () => {
    const transport = await connect();
    await server.stop();
    const stop = transport.listen('cyrano', () => {});
    await transport.listening();
    stop();
  });
});
