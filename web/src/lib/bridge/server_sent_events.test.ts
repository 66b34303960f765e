import { describe, expect, it } from 'vitest';
import { ServerSentEventParser, type ServerSentEvent } from './server_sent_events';

function parseWhole(stream: string): ServerSentEvent[] {
  return new ServerSentEventParser().push(stream);
}

function parseByCharacter(stream: string): ServerSentEvent[] {
  const parser = new ServerSentEventParser();
  return [...stream].flatMap((character) => parser.push(character));
}

const cases: { name: string; stream: string; events: ServerSentEvent[] }[] = [
  {
    name: 'named events separated by blank lines',
    stream: 'event: cyrano\ndata: {"piste":"3"}\n\nevent: updating\ndata: 0.25\n\n',
    events: [
      { event: 'cyrano', data: '{"piste":"3"}' },
      { event: 'updating', data: '0.25' },
    ],
  },
  {
    name: 'several data lines joined by a line feed',
    stream: 'event: cyrano\ndata: {"a":\ndata: 1}\n\n',
    events: [{ event: 'cyrano', data: '{"a":\n1}' }],
  },
  {
    name: 'CRLF and lone CR line endings',
    stream: 'event: a\r\ndata: 1\r\n\r\nevent: b\rdata: 2\r\r',
    events: [
      { event: 'a', data: '1' },
      { event: 'b', data: '2' },
    ],
  },
  {
    name: 'comments, keep-alives and unknown fields are skipped',
    stream: ': hello\n\nid: 7\nretry: 10\nevent: a\n: inside\ndata: 1\n\n',
    events: [{ event: 'a', data: '1' }],
  },
  {
    name: 'a block without data delivers nothing and its name does not leak into the next',
    stream: 'event: lonely\n\ndata: 2\n\n',
    events: [{ event: 'message', data: '2' }],
  },
  {
    name: 'only one space after the colon is dropped; colons inside values are kept',
    stream: 'event:a\ndata:  "x: y"\n\n',
    events: [{ event: 'a', data: ' "x: y"' }],
  },
  {
    name: 'an unfinished event is held back',
    stream: 'event: a\ndata: 1\n\nevent: b\ndata: 2\n',
    events: [{ event: 'a', data: '1' }],
  },
  {
    name: 'non-ASCII text passes unchanged',
    stream: 'event: cyrano\ndata: {"text":"|EFP1|INFO|Łódź|"}\n\n',
    events: [{ event: 'cyrano', data: '{"text":"|EFP1|INFO|Łódź|"}' }],
  },
];

describe('ServerSentEventParser', () => {
  it.each(cases)('$name', ({ stream, events }) => {
    expect(parseWhole(stream)).toEqual(events);
    // Network pieces end anywhere: one character at a time must give the same events.
    expect(parseByCharacter(stream)).toEqual(events);
  });

  it('ends a line at a CR that closes a piece, and skips the LF that may follow', () => {
    const parser = new ServerSentEventParser();
    expect(parser.push('data: 1\r\r')).toEqual([{ event: 'message', data: '1' }]);
    expect(parser.push('\ndata: 2\r')).toEqual([]);
    expect(parser.push('\n\r\n')).toEqual([{ event: 'message', data: '2' }]);
  });
});
