// Baseline: the smallest socket.io relay — every message goes to everyone else.
import http from 'node:http';
import { Server } from 'socket.io';

const server = http.createServer();
const io = new Server(server, { serveClient: false });
io.on('connection', (socket) => {
  socket.on('plugin_event', (payload) => socket.broadcast.emit('plugin_event', payload));
});
server.listen(Number(process.env.PORT), '0.0.0.0', () => console.log(JSON.stringify({ msg: 'listening' })));
