-- Demo rows of the warehouse (company 1): items with their tariffs,
-- descriptions and groups, a bill of materials, lots, and a year of stock
-- movements with their running stock and average cost. Tables are created
-- by the program; a row already there is left as it is.
INSERT OR IGNORE INTO NALMACEN (Codigo, Nombre) VALUES
  ('A1', 'Almacén Central'),
  ('A2', 'Almacén Expediciones');
INSERT OR IGNORE INTO ARTICULO (Codigo, Descripcion, UnidadMedida, UnidadAlternativaCompra, FactorConversionCompra,
  UnidadAlternativaVenta, FactorConversionVenta, TipoIVA, TipoIVAAlternativo, StockMinimo, PuntoPedido, StockMaximo,
  PrecioStandard, PrecioCompra, EmitirCertificadoCalidad, TraspasoConsignacion, MontajeAutomatico, Homologable,
  ControlNumerosSerie, TarifasUdAltVenta, CodigoAlmacen, CodigoEAN, Ubicacion) VALUES
  ('TORN-M6', 'Tornillo DIN 933 M6x20 zincado', 'UD', 'CAJ', 500, 'BOL', 50, 1, 1, 2000, 3000, 20000, 0.04, 0.035, 'SI', 'NO', 'NO', 'NO', 'NO', 'NO', 'A1', '8412345000018', 'E-01-A'),
  ('TUER-M6', 'Tuerca DIN 934 M6 zincada', 'UD', 'CAJ', 1000, '', 0, 1, 1, 3000, 4000, 30000, 0.02, 0.018, 'SI', 'NO', 'NO', 'NO', 'NO', 'NO', 'A1', '8412345000025', 'E-01-B'),
  ('CHAPA-2', 'Chapa acero S235 2 mm 1000x2000', 'KG', '', 0, '', 0, 1, 1, 500, 800, 5000, 1.10, 0.95, 'SI', 'NO', 'NO', 'NO', 'NO', 'NO', 'A1', '', 'P-03'),
  ('SOPORTE-A', 'Soporte mural tipo A montado', 'UD', '', 0, 'CJ', 10, 1, 1, 50, 80, 400, 6.50, 0, 'SI', 'NO', 'NO', 'NO', 'NO', 'NO', 'A2', '8412345000049', 'X-10'),
  ('PINTURA-G', 'Pintura epoxi gris RAL 7035', 'L', 'BID', 20, '', 0, 1, 1, 40, 60, 400, 9.80, 8.20, 'SI', 'NO', 'NO', 'NO', 'NO', 'NO', 'A1', '', 'Q-02');
INSERT OR IGNORE INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio, PorcentajeMargen, RedondeoA, AplicarIVA, RecalculoTarifaAuto) VALUES
  ('TORN-M6', 1, 0.08, 100, 2, 'NO', 'NO'),
  ('TORN-M6', 2, 0.07, 75, 2, 'NO', 'NO'),
  ('TUER-M6', 1, 0.04, 100, 2, 'NO', 'NO'),
  ('CHAPA-2', 1, 1.65, 50, 2, 'NO', 'NO'),
  ('SOPORTE-A', 1, 12.90, 0, 2, 'NO', 'NO'),
  ('SOPORTE-A', 2, 11.50, 0, 2, 'NO', 'NO'),
  ('PINTURA-G', 1, 14.50, 0, 2, 'NO', 'NO');
INSERT OR IGNORE INTO DESARTIC (CodigoArticulo, Idioma, Descripcion) VALUES
  ('SOPORTE-A', 'Inglés', 'Wall bracket type A, assembled'),
  ('SOPORTE-A', 'Francés', 'Support mural type A monté');
INSERT OR IGNORE INTO ALMACEN (CodigoArticulo, CodigoAlmacen, Ubicacion, StockMinimo, PuntoPedido, StockMaximo) VALUES
  ('TORN-M6', 'A1', 'E-01-A', 2000, 3000, 20000),
  ('TUER-M6', 'A1', 'E-01-B', 3000, 4000, 30000),
  ('CHAPA-2', 'A1', 'P-03', 500, 800, 5000),
  ('SOPORTE-A', 'A2', 'X-10', 50, 80, 400),
  ('PINTURA-G', 'A1', 'Q-02', 40, 60, 400);
INSERT OR IGNORE INTO EQVARTIC (CodigoArticulo, OrdenPreferencia, CodigoArticuloEq) VALUES ('TUER-M6', 1, 'TORN-M6');
INSERT OR IGNORE INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, CodigoRutaComponente, Cantidad, Tipo, NumeroOperacion) VALUES
  ('SOPORTE-A', '', 1, 'CHAPA-2', '', 0.8, 'Pieza', 10),
  ('SOPORTE-A', '', 2, 'TORN-M6', '', 4, 'Pieza', 20),
  ('SOPORTE-A', '', 3, 'TUER-M6', '', 4, 'Pieza', 20),
  ('SOPORTE-A', '', 4, 'PINTURA-G', '', 0.05, 'Pieza', 30);

-- A year of movements: a purchase every Monday and a sale every Thursday of
-- each item, the purchases of paint by lot; the running stock and the
-- average cost (one purchase price per item) as the walk would leave them.
WITH RECURSIVE semanas(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM semanas WHERE n < 51),
articulos(Codigo, Compra, Venta, Precio, Almacen, Lote) AS (VALUES
  ('TORN-M6', 6000, 5200, 0.035, 'A1', 0),
  ('TUER-M6', 8000, 7300, 0.018, 'A1', 0),
  ('CHAPA-2', 900, 820, 0.95, 'A1', 0),
  ('SOPORTE-A', 120, 104, 5.20, 'A2', 0),
  ('PINTURA-G', 60, 52, 8.20, 'A1', 1)),
filas AS (
  SELECT a.Codigo, a.Precio, a.Almacen, a.Lote, s.n,
         t.Tipo, CASE t.Tipo WHEN 'EC' THEN a.Compra ELSE a.Venta END AS Cantidad,
         date('2026-01-05', '+' || (s.n * 7 + CASE t.Tipo WHEN 'EC' THEN 0 ELSE 3 END) || ' days') || ' 00:00:00' AS Fecha
  FROM articulos a CROSS JOIN semanas s CROSS JOIN (SELECT 'EC' AS Tipo UNION ALL SELECT 'SV') t),
numeradas AS (
  SELECT f.*, ROW_NUMBER() OVER (ORDER BY Fecha, Codigo, Tipo) + 1000 AS Numero,
         SUM(CASE Tipo WHEN 'EC' THEN Cantidad ELSE -Cantidad END)
           OVER (PARTITION BY Codigo ORDER BY Fecha, Tipo ROWS UNBOUNDED PRECEDING) AS Stock
  FROM filas f)
INSERT OR IGNORE INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoCuenta, CodigoAlmacen,
  Cantidad, Precio, Importe, NumeroDocumento, LineaDocumento, NumeroLote, StockArticulo, StockAlmacen, StockLote,
  StockVersion, StockUbicacion, PrecioMedio, Auto)
SELECT Numero, Codigo, Fecha, CASE Tipo WHEN 'EC' THEN '09:00:00' ELSE '16:30:00' END, Tipo, 0, Almacen,
       Cantidad, CASE Tipo WHEN 'EC' THEN Precio ELSE 0 END, CASE Tipo WHEN 'EC' THEN round(Cantidad * Precio, 2) ELSE 0 END,
       0, 0, CASE WHEN Lote = 1 THEN 'PG-26-' || printf('%02d', n / 4 + 1) ELSE '' END, Stock, Stock, Stock, Stock, Stock,
       Precio, 'NO'
FROM numeradas;
