-- Demo maintenance of company 1: five machines, their plans, a year of use
-- and work reports, and a few breakdown notices. Dates count back from today.
INSERT OR IGNORE INTO PMCODOP (CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, OperacionSeguridad, OperacionReforma) VALUES
  ('ENGR', 'Engrase general', 1, 'Meses', 'NO', 'NO'),
  ('REVQ', 'Revisión trimestral', 3, 'Meses', 'NO', 'NO'),
  ('ACEI', 'Cambio de aceite hidráulico', 500, 'Horas', 'NO', 'NO'),
  ('SEGU', 'Revisión de seguridades', 6, 'Meses', 'SI', 'NO'),
  ('FILT', 'Cambio de filtros', 2000, 'Piezas', 'NO', 'NO');

INSERT OR IGNORE INTO EQUIPO (CodigoEquipo, Descripcion, NumeroSerie, Marca, Modelo, FechaAlta, FechaAdquisicion, Ubicacion, Tipo, TipoMantenimiento, IntervaloMantenimiento, ValorAdquisicion) VALUES
  ('CNC-01', 'Centro de mecanizado vertical', 'VM-20931', 'Hermle', 'C 32', strftime('%Y-%m-%d 00:00:00', 'now', '-730 days'), strftime('%Y-%m-%d 00:00:00', 'now', '-760 days'), 'Nave 1', 'Máquina', 'Preventivo', 1, 185000),
  ('CNC-02', 'Torno CNC de bancada inclinada', 'TL-88410', 'Doosan', 'Lynx 2100', strftime('%Y-%m-%d 00:00:00', 'now', '-540 days'), strftime('%Y-%m-%d 00:00:00', 'now', '-560 days'), 'Nave 1', 'Máquina', 'Preventivo', 1, 96000),
  ('PRE-01', 'Prensa hidráulica 250 t', 'PH-1187', 'Loire', 'PH250', strftime('%Y-%m-%d 00:00:00', 'now', '-1200 days'), strftime('%Y-%m-%d 00:00:00', 'now', '-1230 days'), 'Nave 2', 'Máquina', 'Preventivo', 1, 142000),
  ('COMP-01', 'Compresor de tornillo 37 kW', 'CT-55120', 'Atlas Copco', 'GA37', strftime('%Y-%m-%d 00:00:00', 'now', '-900 days'), strftime('%Y-%m-%d 00:00:00', 'now', '-905 days'), 'Sala de compresores', 'Instalación', 'Preventivo', 1, 28000),
  ('CAR-01', 'Carretilla elevadora eléctrica', 'CE-30077', 'Linde', 'E20', strftime('%Y-%m-%d 00:00:00', 'now', '-400 days'), strftime('%Y-%m-%d 00:00:00', 'now', '-410 days'), 'Almacén', 'Vehículo', 'Preventivo', 1, 31000);

INSERT OR IGNORE INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, TipoOperacion, CodigoProveedor, OperacionSeguridad, OperacionReforma) VALUES
  ('CNC-01', 10, 'ENGR', 'Engrase general', 1, 'Meses', 'Interna', 0, 'NO', 'NO'),
  ('CNC-01', 20, 'REVQ', 'Revisión trimestral', 3, 'Meses', 'Interna', 0, 'NO', 'NO'),
  ('CNC-01', 30, 'ACEI', 'Cambio de aceite hidráulico', 500, 'Horas', 'Interna', 0, 'NO', 'NO'),
  ('CNC-02', 10, 'ENGR', 'Engrase general', 1, 'Meses', 'Interna', 0, 'NO', 'NO'),
  ('CNC-02', 20, 'FILT', 'Cambio de filtros', 2000, 'Piezas', 'Interna', 0, 'NO', 'NO'),
  ('PRE-01', 10, 'SEGU', 'Revisión de seguridades', 6, 'Meses', 'Interna', 0, 'SI', 'NO'),
  ('PRE-01', 20, 'ACEI', 'Cambio de aceite hidráulico', 500, 'Horas', 'Interna', 0, 'NO', 'NO'),
  ('COMP-01', 10, 'REVQ', 'Revisión trimestral', 3, 'Meses', 'Interna', 0, 'NO', 'NO'),
  ('CAR-01', 10, 'SEGU', 'Revisión de seguridades', 6, 'Meses', 'Interna', 0, 'SI', 'NO');

-- Use: hours run every month for the last year.
WITH RECURSIVE meses(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM meses WHERE n < 12)
INSERT OR IGNORE INTO PMUSOEQ (NumeroParte, Fecha, CodigoEquipo, Cantidad, UnidadMedida, CodigoOperario)
SELECT 1000 + n, strftime('%Y-%m-%d 00:00:00', 'now', '-' || (n * 30) || ' days'), 'CNC-01', 140, 'Horas', 1 FROM meses
UNION ALL
SELECT 1100 + n, strftime('%Y-%m-%d 00:00:00', 'now', '-' || (n * 30) || ' days'), 'PRE-01', 95, 'Horas', 2 FROM meses
UNION ALL
SELECT 1200 + n, strftime('%Y-%m-%d 00:00:00', 'now', '-' || (n * 30) || ' days'), 'CNC-02', 310, 'Piezas', 3 FROM meses;

-- Preventive work done.
INSERT OR IGNORE INTO PMPARTEO (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, NumeroOperacion, CodigoOperacion, DescripcionOperacion, PuntoRealizacion, UnidadMedida, TipoOperacion, CodigoRealizador, Tiempo, Importe) VALUES
  (1, strftime('%Y-%m-%d 00:00:00', 'now', '-45 days'), 'Preventivo', 'CNC-01', 10, 'ENGR', 'Engrase general', 0, 'Meses', 'Interna', 1, 1.5, 48.75),
  (2, strftime('%Y-%m-%d 00:00:00', 'now', '-100 days'), 'Preventivo', 'CNC-01', 20, 'REVQ', 'Revisión trimestral', 0, 'Meses', 'Interna', 1, 4, 130),
  (3, strftime('%Y-%m-%d 00:00:00', 'now', '-150 days'), 'Preventivo', 'CNC-01', 30, 'ACEI', 'Cambio de aceite hidráulico', 980, 'Horas', 'Interna', 2, 2, 56),
  (4, strftime('%Y-%m-%d 00:00:00', 'now', '-20 days'), 'Preventivo', 'CNC-02', 10, 'ENGR', 'Engrase general', 0, 'Meses', 'Interna', 3, 1, 28),
  (5, strftime('%Y-%m-%d 00:00:00', 'now', '-200 days'), 'Preventivo', 'PRE-01', 10, 'SEGU', 'Revisión de seguridades', 0, 'Meses', 'Interna', 4, 3, 105),
  (6, strftime('%Y-%m-%d 00:00:00', 'now', '-70 days'), 'Preventivo', 'COMP-01', 10, 'REVQ', 'Revisión trimestral', 0, 'Meses', 'Externa', 5, 0, 240),
  (7, strftime('%Y-%m-%d 00:00:00', 'now', '-12 days'), 'Correctivo', 'PRE-01', 2, '', 'Fuga en latiguillo del cilindro', 0, 'Horas', 'Interna', 2, 2.5, 70);

INSERT OR IGNORE INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Descripcion, Sintomas, Causas, Estado, OperarioAviso, FechaMaximaReparacion, OperarioAsignado) VALUES
  (1, strftime('%Y-%m-%d 00:00:00', 'now', '-3 days'), 'CNC-01', 'Ruido en el husillo', 'Vibración y ruido a más de 8000 rpm', '', 'Pendiente', 1, strftime('%Y-%m-%d 00:00:00', 'now', '+4 days'), 2),
  (2, strftime('%Y-%m-%d 00:00:00', 'now', '-14 days'), 'PRE-01', 'Fuga de aceite', 'Pérdida de presión en ciclo', 'Latiguillo deteriorado', 'Terminado', 4, strftime('%Y-%m-%d 00:00:00', 'now', '-10 days'), 2),
  (3, strftime('%Y-%m-%d 00:00:00', 'now', '-1 days'), 'CAR-01', 'Batería no carga', 'El cargador indica fallo', '', 'Pendiente', 3, strftime('%Y-%m-%d 00:00:00', 'now', '+2 days'), 1);
