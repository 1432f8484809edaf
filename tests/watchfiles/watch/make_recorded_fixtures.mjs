// Writes the recorded run the Recorded Run window and its tests use, as a FIT
// file (with the watch maker's own encoder, npm package @garmin/fitsdk), a
// TCX and a GPX of the same run, and recorded.json: the stretches the run is
// made of, for the tests to work out the expected figures on their own.
//
//   cd tests/watchfiles/watch && mkdir -p sdk && cd sdk && npm install @garmin/fitsdk
//   cd .. && node make_recorded_fixtures.mjs
//
// A point a second. Within a stretch speed, heart rate and cadence are
// constant; a point carries the values of the second that ends at it.
import * as fs from "fs";
import * as path from "path";
import { fileURLToPath } from "url";

const here = path.dirname(fileURLToPath(import.meta.url));
const sdk = await import(path.join(here, "sdk/node_modules/@garmin/fitsdk/src/index.js"));
const { Encoder, Profile } = sdk;

const start = new Date(Date.UTC(2024, 5, 2, 6, 30, 0));
const at = (seconds) => new Date(start.getTime() + seconds * 1000);
const iso = (seconds) => at(seconds).toISOString().replace(".000Z", "Z");
const metersPerDegree = 6371008.8 * Math.PI / 180;  // along a meridian

// Lap 1 climbs 30 m; lap 2 is flat but for a metre of noise every other
// second and has a two-minute pause (the timer stopped) in its middle;
// lap 3 starts with half a minute of standing (the timer running), then
// drops 20 m.
const stretches = [
    { kind: "run", lap: 0, seconds: 500, speed: 4, heart: 140, strides: 85, altitude: [10, 40] },
    { kind: "run", lap: 1, seconds: 200, speed: 2.5, heart: 160, strides: 90, altitude: "noise" },
    { kind: "pause", lap: 1, seconds: 120 },
    { kind: "run", lap: 1, seconds: 200, speed: 2.5, heart: 160, strides: 90, altitude: "noise" },
    { kind: "stand", lap: 2, seconds: 30, heart: 120, strides: 0, altitude: [40, 40] },
    { kind: "run", lap: 2, seconds: 480, speed: 3.125, heart: 175, strides: 87.5, altitude: [40, 20] },
];
// What the watch itself reports per lap and for the session (its own
// averages count standing; its barometer saw a metre more).
const laps = [
    { start: 0, timer: 500, elapsed: 500, meters: 2000, heart: [141, 140], ascent: 31, descent: 0 },
    { start: 500, timer: 400, elapsed: 520, meters: 1000, heart: [160, 160], ascent: 0, descent: 0 },
    { start: 1020, timer: 510, elapsed: 510, meters: 1500, heart: [170, 175], ascent: 0, descent: 21 },
];
const session = { timer: 1410, elapsed: 1530, meters: 4500, heart: [157, 175], ascent: 31, descent: 21 };

// The points: [seconds, metres, heart, strides, altitude, afterPause].
const points = [[0, 0, 140, 85, 10, false]];
let t = 0;
let m = 0;
let paused = false;
for (const s of stretches) {
    if (s.kind === "pause") {
        t += s.seconds;
        paused = true;
        const last = points[points.length - 1];
        points.push([t, m, last[2], last[3], last[4], true]);  // the restart
        paused = false;
        continue;
    }
    for (let i = 1; i <= s.seconds; ++i) {
        t += 1;
        if (s.kind === "run") m += s.speed;
        const altitude = s.altitude === "noise" ? (t % 2 === 0 ? 40 : 39)
            : s.altitude[0] + (s.altitude[1] - s.altitude[0]) * i / s.seconds;
        points.push([t, m, s.heart, s.strides, altitude, paused]);
    }
}
const lapOf = (seconds) => laps.reduce((k, l, i) => (l.start < seconds ? i : k), 0);

// ---------------------------------------------------------------- FIT
const device = { manufacturer: "development", product: 1, productName: "Kestrun Test Watch" };
const encoder = new Encoder();
encoder.onMesg(Profile.MesgNum.FILE_ID, { type: "activity", timeCreated: start, ...device, serialNumber: 4321 });
encoder.onMesg(Profile.MesgNum.DEVICE_INFO, { timestamp: start, deviceIndex: "creator", ...device, softwareVersion: 2.1 });
encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: start, event: "timer", eventType: "start", eventGroup: 0 });
const semicircles = (degrees) => Math.round(degrees * 2 ** 31 / 180);
let lapIndex = 0;
const lapMesg = (l) => ({
    timestamp: at(l.start + l.elapsed), startTime: at(l.start), totalElapsedTime: l.elapsed,
    totalTimerTime: l.timer, totalDistance: l.meters, avgHeartRate: l.heart[0], maxHeartRate: l.heart[1],
    totalAscent: l.ascent, totalDescent: l.descent, event: "lap", eventType: "stop", sport: "running",
});
for (let i = 0; i < points.length; ++i) {
    const [s, meters, heart, strides, altitude, afterPause] = points[i];
    if (afterPause) {
        encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: at(points[i - 1][0]), event: "timer", eventType: "stopAll", eventGroup: 0 });
        encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: at(s), event: "timer", eventType: "start", eventGroup: 0 });
    }
    encoder.onMesg(Profile.MesgNum.RECORD, {
        timestamp: at(s), distance: meters,
        positionLat: semicircles(47 + meters / metersPerDegree), positionLong: semicircles(8),
        enhancedAltitude: altitude, heartRate: heart,
        cadence: Math.floor(strides), fractionalCadence: strides - Math.floor(strides),
    });
    // A lap message as the lap ends.
    while (lapIndex < laps.length && laps[lapIndex].start + laps[lapIndex].elapsed === s) {
        encoder.onMesg(Profile.MesgNum.LAP, lapMesg(laps[lapIndex]));
        ++lapIndex;
    }
}
encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: at(1530), event: "timer", eventType: "stopAll", eventGroup: 0 });
encoder.onMesg(Profile.MesgNum.SESSION, {
    timestamp: at(1530), startTime: start, sport: "running", subSport: "generic",
    totalElapsedTime: session.elapsed, totalTimerTime: session.timer, totalDistance: session.meters,
    avgHeartRate: session.heart[0], maxHeartRate: session.heart[1],
    totalAscent: session.ascent, totalDescent: session.descent,
    firstLapIndex: 0, numLaps: laps.length, event: "session", eventType: "stop",
});
encoder.onMesg(Profile.MesgNum.ACTIVITY, {
    timestamp: at(1530), localTimestamp: Math.round(at(1530).getTime() / 1000) - Date.UTC(1989, 11, 31) / 1000 + 7200,
    numSessions: 1, totalTimerTime: session.timer, type: "manual", event: "activity", eventType: "stop",
});
fs.writeFileSync(path.join(here, "recorded.fit"), encoder.close());

// ---------------------------------------------------------------- TCX
// Laps 1 and 2 carry the watch's heart rates, lap 3 none; a pause starts a
// new Track within the lap. No totals of ascent: the reader works them out.
const fixed = (v, n) => Number(v.toFixed(n)).toString();
const tcxPoint = ([s, meters, heart, strides, altitude]) => `          <Trackpoint>
            <Time>${iso(s)}</Time>
            <Position><LatitudeDegrees>${fixed(47 + meters / metersPerDegree, 9)}</LatitudeDegrees><LongitudeDegrees>8</LongitudeDegrees></Position>
            <AltitudeMeters>${fixed(altitude, 3)}</AltitudeMeters>
            <DistanceMeters>${fixed(meters, 3)}</DistanceMeters>
            <HeartRateBpm><Value>${heart}</Value></HeartRateBpm>
            <Extensions><ns3:TPX><ns3:RunCadence>${strides}</ns3:RunCadence></ns3:TPX></Extensions>
          </Trackpoint>
`;
let tcx = `<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2" xmlns:ns3="http://www.garmin.com/xmlschemas/ActivityExtension/v2">
  <Activities>
    <Activity Sport="Running">
      <Id>${iso(0)}</Id>
`;
laps.forEach((l, k) => {
    tcx += `      <Lap StartTime="${iso(l.start)}">
        <TotalTimeSeconds>${l.timer}</TotalTimeSeconds>
        <DistanceMeters>${l.meters}</DistanceMeters>
`;
    if (k < 2) tcx += `        <AverageHeartRateBpm><Value>${l.heart[0]}</Value></AverageHeartRateBpm>
        <MaximumHeartRateBpm><Value>${l.heart[1]}</Value></MaximumHeartRateBpm>
`;
    tcx += `        <Track>
`;
    for (const p of points) {
        if (lapOf(p[0]) !== k) continue;
        if (p[5]) tcx += `        </Track>
        <Track>
`;
        tcx += tcxPoint(p);
    }
    tcx += `        </Track>
      </Lap>
`;
});
tcx += `      <Creator xsi:type="Device_t" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><Name>Kestrun Test Watch</Name></Creator>
    </Activity>
  </Activities>
</TrainingCenterDatabase>
`;
fs.writeFileSync(path.join(here, "recorded.tcx"), tcx);

// ---------------------------------------------------------------- GPX
// No laps and no distances: the reader measures along the positions. The
// pause closes a segment.
let gpx = `<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Kestrun Test Watch" xmlns="http://www.topografix.com/GPX/1/1" xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
  <trk>
    <name>Recorded run</name>
    <type>running</type>
    <trkseg>
`;
for (const [s, meters, heart, strides, altitude, afterPause] of points) {
    if (afterPause) gpx += `    </trkseg>
    <trkseg>
`;
    gpx += `      <trkpt lat="${fixed(47 + meters / metersPerDegree, 9)}" lon="8"><ele>${fixed(altitude, 3)}</ele><time>${iso(s)}</time>` +
        `<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>${heart}</gpxtpx:hr><gpxtpx:cad>${strides}</gpxtpx:cad></gpxtpx:TrackPointExtension></extensions></trkpt>
`;
}
gpx += `    </trkseg>
  </trk>
</gpx>
`;
fs.writeFileSync(path.join(here, "recorded.gpx"), gpx);

fs.writeFileSync(path.join(here, "recorded.json"), JSON.stringify({
    start: iso(0), points: points.length, stretches, laps, session,
}, null, 2) + "\n");
for (const n of ["recorded.fit", "recorded.tcx", "recorded.gpx"])
    console.log(`${n}: ${fs.statSync(path.join(here, n)).size} bytes`);
