-- Demo print templates of the purchasing documents of company 1: purchase
-- order, material request, goods receipt and receipt label.
INSERT OR IGNORE INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES
  ('PEDPROV', 'Pedido a proveedor', 'Pedido Proveedor', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=80' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;PEDIDO A PROVEEDOR' || char(13, 10) || 'Camp=150;10;0;NumeroPedido' || char(13, 10) ||
   'Camp=150;16;0;FechaPedido' || char(13, 10) || 'Camp=10;25;0;Membrete' || char(13, 10) || 'Camp=120;25;0;NombreRecepcion' || char(13, 10) ||
   'Camp=10;60;0;DescripcionFPago' || char(13, 10) || '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoAlternativo2' || char(13, 10) ||
   'Camp=50;0;0;Descripcion' || char(13, 10) || 'Camp=130;0;0;Cantidad' || char(13, 10) || 'Camp=150;0;0;Precio' || char(13, 10) ||
   'Camp=175;0;0;Importe' || char(13, 10) || '[PIE]' || char(13, 10) || 'Camp=150;260;0;BaseImponible' || char(13, 10) ||
   'Camp=150;266;0;Impuestos' || char(13, 10) || 'Camp=150;272;0;TotalPedido' || char(13, 10)),
  ('SOLMAT', 'Solicitud de material', 'Solicitud Material', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=50' || char(13, 10) || 'FinLineas=270' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;SOLICITUD DE MATERIAL' || char(13, 10) || 'Camp=150;10;0;NumeroSolicitud' || char(13, 10) ||
   'Camp=150;16;0;Fecha' || char(13, 10) || 'Camp=10;25;0;Nombre' || char(13, 10) || 'Camp=10;31;0;PlazoEntrega' || char(13, 10) ||
   '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoArticulo' || char(13, 10) || 'Camp=50;0;0;Descripcion' || char(13, 10) ||
   'Camp=140;0;0;Cantidad' || char(13, 10) || 'Camp=165;0;0;UnidadMedida' || char(13, 10)),
  ('REGENT', 'Registro de entrada', 'Registro Entrada', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=60' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;REGISTRO DE ENTRADA' || char(13, 10) || 'Camp=150;10;0;NumeroRegistro' || char(13, 10) ||
   'Camp=150;16;0;Fecha' || char(13, 10) || 'Camp=10;25;0;NombreProveedor' || char(13, 10) || 'Camp=10;31;0;NumeroAlbaran' || char(13, 10) ||
   '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoArticulo' || char(13, 10) || 'Camp=50;0;0;Descripcion' || char(13, 10) ||
   'Camp=130;0;0;Cantidad' || char(13, 10) || 'Camp=150;0;0;NumeroLote' || char(13, 10) || 'Camp=175;0;0;Importe' || char(13, 10)),
  ('ETIREC', 'Etiqueta de recepción', 'Etiqueta Recepcion', 'Grafico', '100x60', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || '[CABECERA]' || char(13, 10) || 'Camp=5;5;0;CodigoArticulo' || char(13, 10) ||
   'Camp=5;11;0;Descripcion' || char(13, 10) || 'Camp=5;20;0;NumeroLote' || char(13, 10) || 'Camp=5;26;0;PrecioVenta' || char(13, 10) ||
   'Graf=60;5;90;35;Camp:Datamatrix' || char(13, 10) || 'Graf=60;37;80;57;Camp:DatamatrixAlt' || char(13, 10));
