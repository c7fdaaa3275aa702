-- Demo rows of production (company 1): a wall cabinet made of two wall
-- brackets and sheet, the routes of the cabinet and of the bracket (whose
-- components are the warehouse's bill of materials) with their operations,
-- a subcontracted painting and an alternative to the welding, and the
-- centres they run on. Tables are created by the program; a row already
-- there is left as it is.
INSERT OR IGNORE INTO ARTICULO (Codigo, Descripcion, UnidadMedida, TipoIVA, TipoIVAAlternativo, StockMinimo,
  PuntoPedido, StockMaximo, PrecioStandard, PrecioCompra, EmitirCertificadoCalidad, TraspasoConsignacion,
  MontajeAutomatico, Homologable, ControlNumerosSerie, TarifasUdAltVenta, CodigoAlmacen, LoteOptimo) VALUES
  ('ARMARIO-M', 'Armario metálico mural con dos soportes', 'UD', 1, 1, 5, 10, 60, 48.00, 0, 'SI', 'NO', 'NO', 'NO',
   'NO', 'NO', 'A2', 10);
INSERT OR IGNORE INTO PROCESO (Codigo, Descripcion, TarifaCTS, Abreviatura) VALUES
  ('CORTE', 'Corte por láser', 42, 'LAS'),
  ('PLEGADO', 'Plegadora CNC', 38, 'PLE'),
  ('SOLDAD', 'Soldadura MIG', 35, 'SOL'),
  ('MONTAJE', 'Montaje final', 28, 'MON');
INSERT OR IGNORE INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion, Descripcion) VALUES
  ('ARMARIO-M', '1', '', 'En Vigor', 'Armario mural: corte, plegado, soldadura y montaje'),
  ('SOPORTE-A', '2', '', 'En Vigor', 'Soporte tipo A: corte, plegado y pintura');
INSERT OR IGNORE INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TiempoPreparacionPrev,
  TiempoEjecucionPrev, UnidadTiempo, Descripcion, Precio, TipoOperacion, CodigoOperario, PorcentajeDefectuosas,
  OperacionCronometrada, FactorConversionCompra, CantidadLote) VALUES
  ('ARMARIO-M', '', 10, 'CORTE', 0.25, 0.12, 'Horas', 'Cortar laterales, techo y fondo', 0, 'Interna', 1, 1, 'NO', 0, 0),
  ('ARMARIO-M', '', 20, 'PLEGADO', 0.30, 0.20, 'Horas', 'Plegar pestañas', 0, 'Interna', 1, 0, 'NO', 0, 0),
  ('ARMARIO-M', '', 30, 'SOLDAD', 0.20, 0.35, 'Horas', 'Soldar el cuerpo', 0, 'Interna', 1, 2, 'NO', 0, 0),
  ('ARMARIO-M', '', 40, 'MONTAJE', 0.10, 0.25, 'Horas', 'Montar soportes y puerta', 0, 'Interna', 1, 0, 'NO', 0, 0),
  ('SOPORTE-A', '', 10, 'CORTE', 0.20, 0.02, 'Horas', 'Cortar la pletina', 0, 'Interna', 1, 0, 'NO', 0, 0),
  ('SOPORTE-A', '', 20, 'PLEGADO', 0.15, 60, 'P/Hora', 'Plegar a 90 grados', 0, 'Interna', 1, 0, 'NO', 0, 0),
  ('SOPORTE-A', '', 30, 'MONTAJE', 0.10, 0.03, 'Horas', 'Atornillar y pintar', 0, 'Interna', 1, 0, 'NO', 0, 0);
INSERT OR IGNORE INTO OPERALT (CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, CodigoProceso,
  TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo, Descripcion, Precio, TipoOperacion, CodigoOperario,
  FactorConversionCompra, CantidadLote) VALUES
  ('ARMARIO-M', '', 30, 1, 'MONTAJE', 0.10, 0.30, 'Horas', 'Remachar el cuerpo', 0, 'Interna', 1, 0, 0);
INSERT OR IGNORE INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, CodigoRutaComponente,
  Cantidad, Tipo, NumeroOperacion) VALUES
  ('ARMARIO-M', '', 10, 'CHAPA-2', '', 6.5, 'Pieza', 10),
  ('ARMARIO-M', '', 20, 'SOPORTE-A', '', 2, 'Conjunto', 40),
  ('ARMARIO-M', '', 30, 'TORN-M6', '', 8, 'Pieza', 40),
  ('ARMARIO-M', '', 40, 'TUER-M6', '', 8, 'Pieza', 40);
